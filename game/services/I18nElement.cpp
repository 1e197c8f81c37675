/*
 * Binds a text component to a translation key. Waking picks the component, shows the text and
 * joins the list that I18nManager walks on a language step; teardown leaves that list.
 */
#include "game/services/I18nElement.h"

#include "engine/core/Log.h"
#include "game/services/I18nManager.h"
#include "game/services/TRManager.h"

namespace Tovrin::Vantro {

PR_REGISTER(I18nElement)

void I18nElement::Awake() {
  _text = GetComponent<engine::Text>();
  if (!_text) {
    // The rich text label is looked up only when there is no plain one, so a plain label wins.
    _textTMPro = GetComponent<engine::RichText>();
    usingTMPro = _textTMPro != nullptr;
  }
  if (!_text && !_textTMPro) engine::Debug::LogError("Text component not found for translation");
  UpdateText();
  // The hub must hold its I18nManager by now; otherwise the label is not registered and language
  // steps do not reach it.
  if (TRManager* hub = TRMANAGER.get(); hub && hub->i18nManager) hub->i18nManager->AddElement(this);
}

engine::TextBase* I18nElement::Label() const {
  if (usingTMPro) return _textTMPro.get();
  return _text.get();
}

void I18nElement::UpdateText() {
  engine::TextBase* label = Label();
  TRManager* hub = TRMANAGER.get();
  if (!label || !hub || !hub->i18nManager) return;
  label->text = hub->i18nManager->GetString(_key);
}

void I18nElement::SetKey(std::string key) {
  _key = std::move(key);
  UpdateText();
}

void I18nElement::OnTeardownNotQuitting() {
  if (TRManager* hub = TRMANAGER.get(); hub && hub->i18nManager) hub->i18nManager->DelElement(this);
}

}  // namespace Tovrin::Vantro
