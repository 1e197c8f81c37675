// PointerHandler: the base of UI behaviours that hear pointers (buttons, scroll
// views, or a game component of its own). The event system sends a press to the
// first handler at or above the topmost raycast target that wants presses, and a
// drag to the first one that wants drags.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

class GameObject;

struct PointerEventData {
  int pointerId = 0;
  Vector2 position{0, 0};       // screen pixels, origin bottom-left
  Vector2 pressPosition{0, 0};  // screen pixels
  Vector2 delta{0, 0};          // screen pixels, since the previous event
  bool dragging = false;
  // Where the pointer crossed the drag threshold, in screen pixels: drags measure
  // from here, so the content neither jumps nor loses a quick first move.
  Vector2 dragOrigin{0, 0};
  GameObject* pointerPress = nullptr;  // valid during the call only
};

class PointerHandler : public MonoBehaviour {
  PR_OBJECT_INLINE(PointerHandler, MonoBehaviour)
  virtual bool WantsPress() const { return false; }
  virtual bool WantsDrag() const { return false; }

  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  // The pointer left or came back over the pressed handler during a press.
  virtual void OnPointerExit(const PointerEventData&) {}
  virtual void OnPointerEnter(const PointerEventData&) {}
  virtual void OnPointerClick(const PointerEventData&) {}
  virtual void OnInitializePotentialDrag(const PointerEventData&) {}
  virtual void OnBeginDrag(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) {}
  virtual void OnEndDrag(const PointerEventData&) {}
};

}  // namespace engine
