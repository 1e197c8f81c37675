// I18nElement: a label that shows the text of its key in the player's language,
// set when it wakes and again whenever the settings panel steps the language.
// It sits on the label's own object (a plain or a rich text label).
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

  static void DeclareFields(engine::FieldBuilder<I18nElement>& f) { f.Field("_key", &I18nElement::_key); }

  // Shows the text of `_key` (kept as it is when the hub has no localisation).
  void UpdateText();
  // Changes the key and shows its text at once.
  void SetKey(std::string key);

 protected:
  void Awake() override;
  void OnTeardownNotQuitting() override;

 private:
  engine::TextBase* Label() const;
};

}  // namespace Tovrin::Vantro
