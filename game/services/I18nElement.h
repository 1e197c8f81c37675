// I18nElement: a label that shows the text of its key in the player's language,
// set when it wakes and again whenever the settings panel steps the language.
// It sits on the label's own object (a plain or a rich text label). Code that
// writes a label made of a text and a number ("Level 3") gives the number as the
// suffix, so the label follows a language change in the frame it happens.
#pragma once
#include <string>

#include "engine/ui/TextBase.h"
#include "game/services/BaseManager.h"

namespace Tovrin::Vantro {

class I18nElement : public BaseManager {
  PR_OBJECT(I18nElement, BaseManager)

  std::string _key;
  bool usingTMPro = false;
  engine::Ref<engine::Text> _text;
  engine::Ref<engine::RichText> _textTMPro;
  // Shown after the key's text, as it is (no lookup).
  std::string suffix;

  static void DeclareFields(engine::FieldBuilder<I18nElement>& f) { f.Field("_key", &I18nElement::_key); }

  // Shows the text of `_key` (kept as it is when the hub has no localisation).
  void UpdateText();
  // Changes the key (and the suffix) and shows the text at once; an empty key
  // shows the suffix alone.
  void SetKey(std::string key, std::string suffix = {});
  // The label on `go` showing `key` + `suffix` from now on, in every language: its
  // element, added when the label has none yet. Without localisation the key itself
  // is shown.
  static void Show(engine::TextBase* label, std::string key, std::string suffix = {});

 protected:
  void Awake() override;
  void OnTeardownNotQuitting() override;

 private:
  engine::TextBase* Label() const;
};

}  // namespace Tovrin::Vantro
