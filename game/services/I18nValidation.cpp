// What validation asks of the localisation tables the hub loads by folder:
// "I18n/<code>" and the optional "I18nBase/<code>" are each a JSON object of key ->
// display text that the game's own table reader takes whole (its size, entry, key
// and text limits), every language of "I18n" has its flag picture
// "Sprites/I18n/<code>" for the settings panel's language button and a text for
// every key of the base language, and there is at least one table.
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/resources/Json.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextTable.h"
#include "engine/resources/Validate.h"
#include "engine/ui/Sprite.h"
#include "game/services/I18nResourcesManager.h"

namespace Tovrin::Vantro {
namespace {

// The language whose table every other must cover: the one the game falls back to.
constexpr const char* kBaseLanguage = "EN";

// Whether the game would take the table whole; every line its reader logs (a table
// refused, members skipped) is a problem of the file.
bool CheckTable(const std::string& fullPath, engine::ValidationContext& v, engine::TextTable* out = nullptr) {
  std::string text;
  engine::Json j;
  // A file that does not read or parse is already reported by the JSON check.
  if (!engine::ReadTextFile(fullPath, text) || !engine::ParseJson(text, j, fullPath)) return false;
  if (!j.is_object()) {
    v.Problem("a text table must be a JSON object of key -> text");
    return false;
  }
  for (auto it = j.begin(); it != j.end(); ++it)
    if (!it.value().is_string()) {
      v.Problem("the text of \"" + it.key() + "\" is not a string");
      return false;
    }
  engine::TextTable table;
  bool ok = false;
  {
    engine::LogCapture lines;
    ok = engine::ReadTextTable(text, table, "table");
    for (const engine::LogEntry& e : lines.entries()) {
      // "[Resources] table: <why>": the file is named by the report already.
      const size_t at = e.message.find("table: ");
      v.Problem(at == std::string::npos ? e.message : e.message.substr(at + 7));
      ok = false;
    }
  }
  if (ok && out) *out = std::move(table);
  return ok;
}

std::string_view NameOf(std::string_view path) { return path.substr(path.find_last_of('/') + 1); }

// A language's texts as the game merges them: its table, then its base table's keys
// that the table lacks. Problems of the files themselves are reported on their own.
bool ReadMerged(const std::string& code, engine::TextTable& out) {
  engine::ValidationReport quiet;
  std::set<std::string> seen;
  engine::ValidationContext ignore(quiet, seen);
  const std::string table = engine::Resources::Resolve(std::string(I18nResourcesManager::PATH_I18N) + "/" + code, {".json"});
  if (table.empty() || !CheckTable(table, ignore, &out)) return false;
  const std::string base = engine::Resources::Resolve(I18nResourcesManager::PATH_I18N_BASE + code, {".json"});
  engine::TextTable baseTable;
  if (!base.empty() && CheckTable(base, ignore, &baseTable))
    for (auto& [key, value] : baseTable) out.emplace(key, std::move(value));
  return true;
}

void CheckCoversBase(const std::string& code, engine::ValidationContext& v) {
  if (code == kBaseLanguage) return;
  engine::TextTable base, mine;
  if (!ReadMerged(kBaseLanguage, base) || !ReadMerged(code, mine)) return;
  std::string first;
  int missing = 0;
  for (const auto& [key, text] : base)
    if (mine.find(key) == mine.end() && missing++ == 0) first = key;
  if (missing == 0) return;
  std::string line = "no " + code + " text for \"" + first + "\"";
  if (missing > 1) line += " and " + std::to_string(missing - 1) + " more key(s)";
  v.Problem(line + " of the " + kBaseLanguage + " table: the game would show the key");
}

const bool g_i18nValidation = [] {
  engine::Validation::OnFiles("I18n", ".json", [](std::string_view path, const std::string& full, engine::ValidationContext& v) {
    const std::string code(NameOf(path));
    if (!CheckTable(full, v) || !I18nResourcesManager::IsLanguageCode(code)) return;
    v.Need("Sprites/I18n/" + code, engine::Sprite::StaticType(), "the flag of the language \"" + code + "\"");
    CheckCoversBase(code, v);
  });
  engine::Validation::OnFiles("I18nBase", ".json", [](std::string_view, const std::string& full, engine::ValidationContext& v) {
    CheckTable(full, v);
  });
  engine::Validation::OnProgram("I18nResourcesManager", [](engine::ValidationContext& v) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(engine::Resources::ResourcesRoot()) / I18nResourcesManager::PATH_I18N;
    std::error_code ec;
    bool any = false, base = false;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
      const std::string name = it->path().stem().string();
      if (it->path().extension() != ".json" || !I18nResourcesManager::IsLanguageCode(name)) continue;
      any = true;
      base = base || name == kBaseLanguage;
    }
    if (!any) v.Problem("no text table under Resources/I18n: every label would show its key");
    else if (!base)
      v.Problem(std::string("no ") + kBaseLanguage + " table under Resources/I18n: the language the game falls back to");
  });
  return true;
}();

}  // namespace
}  // namespace Tovrin::Vantro
