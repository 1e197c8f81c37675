// I18nResourcesManager: the localisation tables, one per language code, each a
// text asset under "I18n" merged over its optional base table "I18nBase/<code>",
// and the flag pictures "Sprites/I18n/<code>". Loaded once, when it wakes (or at
// the first question, whichever comes first); a table that cannot be read is left
// out with one log line, so its language answers every key with the key.
#pragma once
#include <map>
#include <string>
#include <string_view>

#include "engine/resources/TextTable.h"
#include "engine/ui/Sprite.h"
#include "game/world/AResourcesManager.h"

namespace Tovrin::Vantro {

class I18nResourcesManager : public AResourcesManager {
  PR_OBJECT(I18nResourcesManager, AResourcesManager)

  static constexpr const char* PATH_I18N = "I18n";
  static constexpr const char* PATH_I18N_BASE = "I18nBase/";
  static constexpr const char* PATH_FLAGS = "Sprites/I18n/";

  // Language code -> (key -> text), in code order.
  std::map<std::string, engine::TextTable, std::less<>> i18ns;

  // The table of `code`, or null when there is none.
  const engine::TextTable* GetStrings(std::string_view code);
  // The text of `key` in `code`: the key itself when the language has no table or
  // the table lacks it (logged when the table is not empty).
  std::string GetString(std::string_view key, std::string_view code);
  // The flag of `code`, or null (one log line the first time) when it has none.
  engine::Sprite* GetSprite(std::string_view code);

  // Loads the tables now if that has not happened yet.
  void EnsureLoaded();
  // Whether `name` is a language code: two capital letters.
  static bool IsLanguageCode(std::string_view name);

 protected:
  void Awake() override;

 private:
  bool _loaded = false;
  std::map<std::string, engine::Ref<engine::Sprite>, std::less<>> _flags;
};

}  // namespace Tovrin::Vantro
