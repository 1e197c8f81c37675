// I18nManager: the display texts by key in the player's language. The language
// is chosen once, from the device's language, on the first launch and stored with
// the service data; the settings panel steps through the languages that have a
// table, and the self-translating labels follow each step. Code asks for a text
// with GetString (the hub's i18nManager).
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/platform/DeviceServices.h"
#include "engine/ui/Sprite.h"
#include "game/services/BaseManager.h"
#include "game/services/I18nResourcesManager.h"

namespace Tovrin::Vantro {

class I18nElement;

class I18nManager : public BaseManager {
  PR_OBJECT(I18nManager, BaseManager)

  engine::Ref<I18nResourcesManager> i18NResourcesManager;
  // Raised after each change of language by NextLanguages.
  engine::Event<> onChange;

  static void DeclareFields(engine::FieldBuilder<I18nManager>& f) {
    f.Field("i18NResourcesManager", &I18nManager::i18NResourcesManager);
  }

  // The text of `key` in the stored language, or `key` itself when there is none.
  std::string GetString(std::string_view key);
  // The stored language when it has a table, else "EN".
  std::string GetLanguage();
  void SetLanguage(const std::string& code);
  // Stores the language after the current one among those with a table (in code
  // order, wrapping), updates every label and raises onChange.
  void NextLanguages();
  // The flag of GetLanguage(), or null when there is no picture.
  engine::Sprite* GetCurrentStrite();
  // The number of languages that have a table.
  size_t LanguageCount();
  void AddElement(I18nElement* element);
  void DelElement(I18nElement* element);
  // Stores the device's language on the first launch; later launches keep theirs,
  // unless theirs is no language the game knows (one warning, then chosen anew).
  void InitLanguage();

  // The code a device language maps to ("RU" for Ukrainian, "EN" for anything
  // without a code of its own).
  static const char* CodeFor(engine::SystemLanguage language);
  // The device's language, unless a test says otherwise.
  static inline std::optional<engine::SystemLanguage> systemLanguage;

  const std::vector<engine::Ref<I18nElement>>& elements() const { return _elements; }

 protected:
  void Awake() override;

 private:
  std::string StoredLanguage() const;
  I18nResourcesManager* Tables() const;
  // Whether `code` has a table or is the code of some device language.
  bool IsKnownLanguage(std::string_view code);

  std::vector<engine::Ref<I18nElement>> _elements;
  // Where the language lives when the hub has no service data (tests, a broken hub).
  std::string _language = "EN";
};

}  // namespace Tovrin::Vantro
