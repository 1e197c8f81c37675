/*
 * Builds a map from language code to text table and answers lookups from it, with the requested
 * key standing in for a missing text. Waking and the table lookup both go through EnsureLoaded, so
 * whichever comes first does the loading and later calls cost one flag test. Flag pictures take a
 * separate path: each is searched for on its first request and remembered in a second map, found
 * or not.
 */
#include "game/services/I18nResourcesManager.h"

#include "engine/core/Log.h"

namespace Tovrin::Vantro {

PR_REGISTER(I18nResourcesManager)

void I18nResourcesManager::Awake() {
  AResourcesManager::Awake();
  EnsureLoaded();
}

// ASCII capitals only: "FR" passes, "fr" and "FRA" do not. The length is tested first, so both
// indexes are in range.
bool I18nResourcesManager::IsLanguageCode(std::string_view name) {
  return name.size() == 2 && name[0] >= 'A' && name[0] <= 'Z' && name[1] >= 'A' && name[1] <= 'Z';
}

void I18nResourcesManager::EnsureLoaded() {
  if (_loaded) return;
  // Set before the work, so a load that finds no table is not repeated on each lookup.
  _loaded = true;
  for (const auto& [code, asset] : LoadDictionary<engine::TextAsset>(PATH_I18N)) {
    if (!IsLanguageCode(code)) {
      engine::Debug::LogWarning("[I18n] " + std::string(PATH_I18N) + "/" + code +
                                " is not named by a two-letter language code (\"FR\"); it is not used");
      continue;
    }
    engine::TextTable table;
    if (!asset || !engine::ReadTextTable(asset->text, table, std::string(PATH_I18N) + "/" + code)) continue;
    const std::string basePath = PATH_I18N_BASE + code;
    // The base table is optional: only one that exists is read (and may complain).
    if (!engine::Resources::Resolve(basePath, {".json", ".txt"}).empty()) {
      engine::TextTable base;
      // emplace leaves a key that is already there: play=Go over a base of play=Play, quit=Quit
      // gives play=Go, quit=Quit.
      if (const auto* text = Load<engine::TextAsset>(basePath); text && engine::ReadTextTable(text->text, base, basePath))
        for (auto& [key, value] : base) table.emplace(key, std::move(value));  // the game's own texts win
    }
    i18ns.emplace(code, std::move(table));
  }
  if (i18ns.empty())
    engine::Debug::LogError("[I18n] no text table under " + std::string(PATH_I18N) + ": every text shows its key");
  DebugLog("[" + std::string(PATH_I18N) + "] : " + std::to_string(i18ns.size()) + " languages");
}

// The pointer leads into i18ns, so it holds only while that entry stays in the map.
const engine::TextTable* I18nResourcesManager::GetStrings(std::string_view code) {
  EnsureLoaded();
  auto it = i18ns.find(code);
  return it == i18ns.end() ? nullptr : &it->second;
}

std::string I18nResourcesManager::GetString(std::string_view key, std::string_view code) {
  const engine::TextTable* table = GetStrings(code);
  if (!table) return std::string(key);
  if (auto it = table->find(key); it != table->end()) return it->second;
  if (!table->empty())
    engine::Debug::LogError("[TRManager.i18nManager] Couldn't find the " + std::string(code) + " translation for \"" +
                            std::string(key) + "\"");
  return std::string(key);
}

engine::Sprite* I18nResourcesManager::GetSprite(std::string_view code) {
  if (auto it = _flags.find(code); it != _flags.end()) return it->second.get();
  engine::Sprite* sprite = nullptr;
  if (IsLanguageCode(code)) {
    const std::string path = PATH_FLAGS + std::string(code);
    if (!engine::Resources::Resolve(path, {".png"}).empty()) sprite = Load<engine::Sprite>(path);
    if (!sprite) engine::Debug::LogWarning("[I18n] no flag picture " + path);
  }
  // A null is stored too, so a code without a picture is neither searched for nor logged again.
  _flags.emplace(std::string(code), sprite);
  return sprite;
}

}  // namespace Tovrin::Vantro
