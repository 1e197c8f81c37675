/*
 * Chooses the game's language, looks up texts in it and steps through the languages that have a
 * table. InitLanguage keeps a known stored code or maps the device language to one through
 * CodeFor; SetLanguage saves it. Lookups go through Tables(), which makes sure the tables are
 * loaded. NextLanguages saves the next code, then updates the registered labels and finally raises
 * onChange.
 */
#include "game/services/I18nManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/services/I18nElement.h"
#include "game/services/I18nResourcesManager.h"
#include "game/services/TRDataManager.h"
#include "game/services/TRManager.h"

namespace Tovrin::Vantro {

PR_REGISTER(I18nManager)

void I18nManager::Awake() {
  if (TRManager* hub = TRMANAGER.get()) hub->i18nManager = this;
  if (!i18NResourcesManager) i18NResourcesManager = GetComponentInChildren<I18nResourcesManager>();
  if (!i18NResourcesManager)
    engine::Debug::LogError("[TRManager.i18nManager] no text tables: every text shows its key");
  InitLanguage();
}

// Loading is requested at each use, so callers need not care whether the tables' own start-up has
// run. Null means there are none.
I18nResourcesManager* I18nManager::Tables() const {
  I18nResourcesManager* rc = i18NResourcesManager.get();
  if (rc) rc->EnsureLoaded();
  return rc;
}

std::string I18nManager::StoredLanguage() const {
  const TRManager* hub = TRMANAGER.get();
  // The data manager's copy wins; _language serves when there is no data manager.
  return hub && hub->dataManager ? hub->dataManager->GetLanguage() : _language;
}

void I18nManager::SetLanguage(const std::string& code) {
  _language = code;
  if (TRManager* hub = TRMANAGER.get(); hub && hub->dataManager) hub->dataManager->SetLanguage(code);
}

bool I18nManager::IsKnownLanguage(std::string_view code) {
  // A code is known if it has a table or if CodeFor can return it. "TH" therefore counts even
  // without a Thai table, and "EN" does in any case.
  if (I18nResourcesManager* rc = Tables(); rc && rc->GetStrings(code)) return true;
  for (int l = 0; l <= static_cast<int>(engine::SystemLanguage::Hindi); ++l)
    if (CodeFor(static_cast<engine::SystemLanguage>(l)) == code) return true;
  return false;
}

void I18nManager::InitLanguage() {
  const TRManager* hub = TRMANAGER.get();
  if (hub && hub->dataManager && hub->dataManager->HasLanguage()) {
    // A code no device language maps to and no table serves (a hand-edited save)
    // would show raw keys for good: chosen again as on a first launch.
    const std::string stored = hub->dataManager->GetLanguage();
    if (IsKnownLanguage(stored)) return;
    std::string shown;
    // The stored text may hold anything, so the log shows at most 16 characters, with ? for those
    // outside printable ASCII.
    for (const char c : std::string_view(stored).substr(0, 16)) shown += (c >= 0x20 && c < 0x7F) ? c : '?';
    engine::Debug::LogWarning("[I18n] the stored language \"" + shown +
                              "\" is no language the game knows; choosing from the device language");
  }
  // A value in systemLanguage overrides what the device reports.
  const engine::SystemLanguage device = systemLanguage ? *systemLanguage : engine::DeviceServices::GetSystemLanguage();
  SetLanguage(CodeFor(device));
}

std::string I18nManager::GetString(std::string_view key) {
  I18nResourcesManager* rc = Tables();
  // The stored language itself, not GetLanguage's fallback: a language without a
  // table shows keys rather than English texts under a foreign flag.
  std::string text = rc ? rc->GetString(key, StoredLanguage()) : std::string(key);
  // An empty translation also shows the key, so a gap in a table stays visible on screen.
  return text.empty() ? std::string(key) : text;
}

std::string I18nManager::GetLanguage() {
  const std::string stored = StoredLanguage();
  I18nResourcesManager* rc = Tables();
  // With "TH" stored and no table for it this returns "EN", while GetString still looks under "TH"
  // and shows keys.
  return rc && rc->GetStrings(stored) ? stored : "EN";
}

size_t I18nManager::LanguageCount() {
  I18nResourcesManager* rc = Tables();
  return rc ? rc->i18ns.size() : 0;
}

void I18nManager::NextLanguages() {
  I18nResourcesManager* rc = Tables();
  if (!rc || rc->i18ns.empty()) return;  // nothing to step through
  const std::string current = GetLanguage();
  // Stays -1 when the current code has no table, which makes the step below land on the first
  // entry.
  int index = -1, i = 0;
  for (const auto& [code, table] : rc->i18ns) {
    if (code == current) index = i;
    ++i;
  }
  auto next = rc->i18ns.begin();
  // Wraps at the end: with three tables, index 2 leads to (2 + 1) % 3 = 0 and index -1 also to 0.
  std::advance(next, (index + 1) % static_cast<int>(rc->i18ns.size()));
  // Must come before the labels update, because their GetString calls read the stored language.
  SetLanguage(next->first);
  // A label may be destroyed by another label's update; walk a copy, skip the gone.
  const std::vector<engine::Ref<I18nElement>> elements = _elements;
  for (const auto& e : elements)
    if (e) e->UpdateText();
  // Listeners run after the labels, so they see the new texts in place.
  onChange.Invoke();
}

engine::Sprite* I18nManager::GetCurrentStrite() {
  I18nResourcesManager* rc = Tables();
  return rc ? rc->GetSprite(GetLanguage()) : nullptr;
}

void I18nManager::AddElement(I18nElement* element) {
  if (!element) return;
  // A label is kept once however often it registers, so a language step updates it a single time.
  for (const auto& e : _elements)
    if (e.get() == element) return;
  _elements.emplace_back(element);
}

void I18nManager::DelElement(I18nElement* element) {
  // Entries whose label no longer exists are swept out along the way.
  std::erase_if(_elements, [element](const engine::Ref<I18nElement>& e) { return !e || e.get() == element; });
}

// Tables are found by exactly these codes, so a new table must use the spelling returned here.
// Several languages share one code, and those without a code of their own get "EN".
const char* I18nManager::CodeFor(engine::SystemLanguage language) {
  using L = engine::SystemLanguage;
  switch (language) {
    case L::Afrikaans: return "AF";
    case L::Arabic: return "AR";
    case L::Basque:
    case L::Catalan:
    case L::Spanish: return "ES";
    case L::Belarusian:
    case L::Russian:
    case L::Ukrainian: return "RU";
    case L::Bulgarian: return "BG";
    case L::Chinese:
    case L::ChineseSimplified:
    case L::ChineseTraditional: return "ZH";
    case L::Czech: return "CS";
    case L::Danish: return "DA";
    case L::Dutch: return "NL";
    case L::Estonian: return "ET";
    case L::Faroese: return "FO";
    case L::Finnish: return "FI";
    case L::French: return "FR";
    case L::German: return "DE";
    case L::Greek: return "EL";
    // Hebrew and Indonesian use the older codes IW and IN; a table filed under HE or ID would not
    // be found from the device language.
    case L::Hebrew: return "IW";
    case L::Hungarian: return "HU";
    case L::Icelandic: return "IS";
    case L::Indonesian: return "IN";
    case L::Italian: return "IT";
    case L::Japanese: return "JA";
    case L::Korean: return "KO";
    case L::Latvian: return "LV";
    case L::Lithuanian: return "LT";
    case L::Norwegian: return "NO";
    case L::Polish: return "PL";
    case L::Portuguese: return "PT";
    case L::Romanian: return "RO";
    case L::SerboCroatian: return "SH";
    case L::Slovak: return "SK";
    case L::Slovenian: return "SL";
    case L::Swedish: return "SV";
    case L::Thai: return "TH";
    case L::Turkish: return "TR";
    case L::Vietnamese: return "VI";
    // Listed by name although they just reach the final return, which also catches values outside
    // the enumerators.
    case L::English:
    case L::Hindi:
    case L::Unknown: break;
  }
  return "EN";
}

}  // namespace Tovrin::Vantro
