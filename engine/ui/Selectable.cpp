/*
 * Tints a control's graphic to match its state and gates its clicks. Enabling sets the tint at
 * once; after that Update compares the wanted colour afresh, so a changed flag, press or canvas
 * group shows without anyone reporting it.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

PR_REGISTER(Selectable)
PR_REGISTER(Button)

bool Selectable::IsInteractable() const {
  return _interactable && isActiveAndEnabled() && _groups.InteractableFor(gameObject());
}

Graphic* Selectable::Target() const {
  if (Graphic* g = targetGraphic.get()) return g;
  if (Graphic* g = _ownGraphic.get()) return g;
  _ownGraphic = gameObject() ? gameObject()->GetComponent<Graphic>() : nullptr;
  return _ownGraphic.get();
}

void Selectable::ApplyTransition(bool instant) {
  if (transition != Transition::ColorTint) return;
  Graphic* g = Target();
  if (!g) return;
  const Color want = (!IsInteractable() ? colors.disabledColor : isPressed() ? colors.pressedColor : colors.normalColor) *
                     colors.colorMultiplier;
  if (instant || colors.fadeDuration <= 0) {
    _current = _from = _target = want;
    _fade = 1;
  } else {
    // A linear fade over fadeDuration of real time toward the newest state.
    if (want != _target) {
      // Starting from the colour on screen, not the old target, lets a press released halfway turn
      // back without a jump.
      _from = _current;
      _target = want;
      _fade = 0;
    }
    _fade = std::min(1.0f, _fade + Time::unscaledDeltaTime() / colors.fadeDuration);
    _current = Color::Lerp(_from, _target, _fade);
  }
  g->SetTint(_current);
}

void Selectable::OnEnable() { ApplyTransition(true); }

void Selectable::OnDisable() {
  // A press cut off by disabling must not show as pressed once the control is enabled again.
  _pressed = _pointerInside = false;
  if (Graphic* g = Target()) g->SetTint(Color::white());
}

void Selectable::Update() { ApplyTransition(false); }

void Button::OnPointerClick(const PointerEventData&) {
  // WantsPress stays true for a disabled control, so its clicks can arrive here and have to be
  // dropped.
  if (!IsInteractable()) return;
  onClick.Invoke();
}

}  // namespace engine
