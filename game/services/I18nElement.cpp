/*
 * Ties a text label to a translation key and rewrites the label when the key or language changes.
 * Awake finds the label and registers with the hub's I18nManager, which calls UpdateText on a
 * language step; teardown unregisters it.
 */
#include "game/services/I18nElement.h"

#include "engine/core/Log.h"
#include "game/services/I18nManager.h"
#include "game/services/TRManager.h"

namespace Tovrin::Vantro {

PR_REGISTER(I18nElement)

void I18nElement::Awake() {
  _text = GetComponent<engine::Text>();
  // A plain text label wins; a rich text one is looked for only when there is none.
  if (!_text) {
    _textTMPro = GetComponent<engine::RichText>();
    usingTMPro = _textTMPro != nullptr;
  }
  if (!_text && !_textTMPro) engine::Debug::LogError("Text component not found for translation");
  UpdateText();
  if (TRManager* hub = TRMANAGER.get(); hub && hub->i18nManager) hub->i18nManager->AddElement(this);
}

engine::TextBase* I18nElement::Label() const {
  if (usingTMPro) return _textTMPro.get();
  return _text.get();
}

void I18nElement::UpdateText() {
  engine::TextBase* label = Label();
  TRManager* hub = TRMANAGER.get();
  if (!label) return;
  // Key text "Level" with suffix " 3" gives "Level 3".
  if (_key.empty()) label->text = suffix;
  else if (hub && hub->i18nManager) label->text = hub->i18nManager->GetString(_key) + suffix;
}

void I18nElement::SetKey(std::string key, std::string newSuffix) {
  _key = std::move(key);
  suffix = std::move(newSuffix);
  UpdateText();
}

void I18nElement::Show(engine::TextBase* label, std::string key, std::string suffix) {
  if (!label) return;
  auto* element = label->GetComponent<I18nElement>();
  if (!element) {
    // A dormant label (a menu not shown yet) gets its element woken with it.
    element = label->gameObject()->AddComponent<I18nElement>();
  }
  // If Awake has not run yet, Label() is null and only the key and suffix are kept; Awake then
  // writes the text.
  element->SetKey(std::move(key), std::move(suffix));
  TRManager* hub = TRMANAGER.get();
  // UpdateText leaves the label alone without localisation, so the raw key is written here.
  if (!hub || !hub->i18nManager) label->text = element->_key + element->suffix;
}

void I18nElement::OnTeardownNotQuitting() {
  if (TRManager* hub = TRMANAGER.get(); hub && hub->i18nManager) hub->i18nManager->DelElement(this);
}

}  // namespace Tovrin::Vantro
