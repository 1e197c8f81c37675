// ScrollRect: a scroll view. Dragging moves `content` inside `viewport`; on release
// it keeps its speed (inertia) and eases back when pulled past an end (elastic).
// The normalised positions read and write where the view rests: vertical 0 is the
// bottom of the content, 1 the top. Scrolling runs on real time, so it still works
// while the game clock is stopped.
#pragma once
#include "engine/core/Event.h"
#include "engine/core/Reflect.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"

namespace engine {

enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
template <>
struct EnumNames<MovementType> {
  static constexpr const char* names[] = {"Unrestricted", "Elastic", "Clamped"};
};

class ScrollRect : public PointerHandler {
  PR_OBJECT(ScrollRect, PointerHandler)
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // none: this object's rect
  bool horizontal = false;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;          // seconds an overstretched end takes to ease back
  bool inertia = true;
  float decelerationRate = 0.135f;  // share of the speed kept after one second
  Vector2 velocity{0, 0};           // of the content, canvas units per second
  Event<Vector2> onValueChanged;

  // Where the view rests, 0..1 (0 bottom or left, 1 top or right).
  float verticalNormalizedPosition() const { return NormalizedPosition(1); }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }
  float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
  void StopMovement() { velocity = {0, 0}; }
  bool dragging() const { return _dragging; }

  bool WantsDrag() const override { return isActiveAndEnabled() && (horizontal || vertical) && content; }

  static void DeclareFields(FieldBuilder<ScrollRect>& f) {
    f.Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("movementType", &ScrollRect::movementType)
        .Field("elasticity", &ScrollRect::elasticity)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate);
  }

 protected:
  void OnDisable() override;
  void LateUpdate() override;
  void OnInitializePotentialDrag(const PointerEventData&) override { velocity = {0, 0}; }
  void OnBeginDrag(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnEndDrag(const PointerEventData&) override { _dragging = false; }

 private:
  RectTransform* View() const;
  // Content and view bounds in the viewport's space.
  bool Bounds(Rect& view, Rect& contentBounds) const;
  // How far the content must move (in the viewport's space) to sit within bounds
  // after moving it by `delta`.
  Vector2 CalculateOffset(Vector2 delta) const;
  float NormalizedPosition(int axis) const;
  void SetNormalizedPosition(float v, int axis);
  void SetContentPosition(Vector2 anchored);
  bool ScreenToView(Vector2 screen, Vector2& local) const;

  bool _dragging = false;
  Vector2 _pointerStart{0, 0};
  Vector2 _contentStart{0, 0};
  Vector2 _prevPosition{0, 0};
  bool _hasPrev = false;
};

}  // namespace engine
