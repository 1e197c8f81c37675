// What validation asks of the localisation tables the hub loads by folder:
// "I18n/<code>" and the optional "I18nBase/<code>" are each a JSON object of key ->
// display text, and every language of "I18n" has its flag picture
// "Sprites/I18n/<code>" for the settings panel's language button.
#include <string>
#include <string_view>

#include "engine/resources/Json.h"
#include "engine/resources/Validate.h"
#include "engine/ui/Sprite.h"

namespace Tovrin::Vantro {
namespace {

void CheckTable(const std::string& fullPath, engine::ValidationContext& v) {
  std::string text;
  engine::Json j;
  // A file that does not read or parse is already reported by the JSON check.
  if (!engine::ReadTextFile(fullPath, text) || !engine::ParseJson(text, j, fullPath)) return;
  if (!j.is_object()) {
    v.Problem("a text table must be a JSON object of key -> text");
    return;
  }
  for (auto it = j.begin(); it != j.end(); ++it)
    if (!it.value().is_string()) {
      v.Problem("the text of \"" + it.key() + "\" is not a string");
      return;
    }
}

std::string_view NameOf(std::string_view path) { return path.substr(path.find_last_of('/') + 1); }

const bool g_i18nValidation = [] {
  engine::Validation::OnFiles("I18n", ".json", [](std::string_view path, const std::string& full, engine::ValidationContext& v) {
    CheckTable(full, v);
    const std::string code(NameOf(path));
    v.Need("Sprites/I18n/" + code, engine::Sprite::StaticType(), "the flag of the language \"" + code + "\"");
  });
  engine::Validation::OnFiles("I18nBase", ".json", [](std::string_view, const std::string& full, engine::ValidationContext& v) {
    CheckTable(full, v);
  });
  return true;
}();

}  // namespace
}  // namespace Tovrin::Vantro
