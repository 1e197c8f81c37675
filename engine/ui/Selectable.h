// Selectable: the interactable part of a control, with the colour-tint transition
// of its target graphic (normal, pressed, disabled). A control is interactable when
// its own flag and every canvas group above it allow it.
#pragma once
#include "engine/core/Reflect.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

enum class Transition { None = 0, ColorTint = 1 };
template <>
struct EnumNames<Transition> {
  static constexpr const char* names[] = {"None", "ColorTint"};
};

struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1.0f;  // multiplies the state colours (no unit)
  float fadeDuration = 0.1f;  // seconds of real time
  static void DeclareFields(FieldBuilder<ColorBlock>& f) {
    f.Field("normalColor", &ColorBlock::normalColor)
        .Field("highlightedColor", &ColorBlock::highlightedColor)
        .Field("pressedColor", &ColorBlock::pressedColor)
        .Field("disabledColor", &ColorBlock::disabledColor)
        .Field("colorMultiplier", &ColorBlock::colorMultiplier)
        .Field("fadeDuration", &ColorBlock::fadeDuration);
  }
};

class Selectable : public PointerHandler {
  PR_OBJECT(Selectable, PointerHandler)
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  Ref<Graphic> targetGraphic;  // none: the graphic on this object

  bool interactable() const { return _interactable; }
  void SetInteractable(bool v) { _interactable = v; }
  // Own flag, canvas groups above, and active in the scene.
  bool IsInteractable() const;
  bool isPressed() const { return _pressed && _pointerInside; }

  bool WantsPress() const override { return true; }

  static void DeclareFields(FieldBuilder<Selectable>& f) {
    f.Field("interactable", &Selectable::_interactable)
        .Field("transition", &Selectable::transition)
        .Field("colors", &Selectable::colors)
        .Field("targetGraphic", &Selectable::targetGraphic);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnPointerDown(const PointerEventData&) override { _pressed = _pointerInside = true; }
  void OnPointerUp(const PointerEventData&) override { _pressed = false; }
  void OnPointerExit(const PointerEventData&) override { _pointerInside = false; }
  void OnPointerEnter(const PointerEventData&) override { _pointerInside = true; }

  Graphic* Target() const;
  // Tint for the current state; applied at once when `instant`.
  void ApplyTransition(bool instant);

 private:
  bool _interactable = true;
  bool _pressed = false;
  bool _pointerInside = false;
  Color _current = Color::white();
  Color _from = Color::white();
  Color _target = Color::white();
  float _fade = 1.0f;  // progress of the current fade, 0..1
  mutable Ref<Graphic> _ownGraphic;  // the graphic beside it, when no target is set
  mutable CanvasGroupChain _groups;  // the groups above it, asked every frame
};

}  // namespace engine
