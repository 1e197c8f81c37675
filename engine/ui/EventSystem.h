// EventSystem: turns pointers (touches, the mouse) into UI events. The topmost
// raycast target under a pointer gets the press; a press released over the same
// control without moving past the drag threshold is a click; past the threshold it
// is a drag, which goes to the nearest scroll view above the target. The UI never
// swallows a touch: the pan gesture sees every finger, so a drag that starts on an
// app button still steers the phone. Overlay canvases are hit in screen pixels
// (origin bottom-left, y up), world-space canvases through the camera ray.
#pragma once
#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Canvas;
class GameObject;
class Graphic;
class RectTransform;
class UISystem;

struct UIRaycastHit {
  Graphic* graphic = nullptr;
  Vector2 local{0, 0};  // in the graphic's rect space, canvas units
  float distance = 0;   // metres along the camera ray (world-space canvases)
};

class EventSystem {
 public:
  explicit EventSystem(UISystem& ui) : _ui(ui) {}

  // Movement that turns a press into a drag, in inches of the screen: the pan
  // gesture's own threshold, so a touch on a button is a click exactly when it
  // has not started steering.
  float dragThreshold = 0.1f;
  // The drag threshold in screen pixels, from the screen's dpi.
  float pixelDragThreshold() const;

  // A ray from the camera through a screen point, for world-space canvases. Unset,
  // the main camera's is used; with no camera, world canvases are not hit.
  std::function<bool(Vector2 screen, Ray& ray)> screenRay;

  static constexpr int MAX_POINTERS = 10;
  // Pointer positions are screen pixels, origin bottom-left.
  void PointerDown(int id, Vector2 screen);
  void PointerMove(int id, Vector2 screen);
  void PointerUp(int id, Vector2 screen);
  // The pointer went away (focus lost): no click, drags end.
  void PointerCancel(int id);
  void CancelAll();

  // The topmost raycast target at a screen point.
  bool RaycastTop(Vector2 screen, UIRaycastHit& hit) const;
  GameObject* ObjectUnder(Vector2 screen) const;
  // Whether the pointer (down) is over a UI raycast target.
  bool IsPointerOverGameObject(int id) const;
  // A screen point (pixels) into a rect's own space, canvas units (through the camera
  // for world canvases).
  bool ScreenToLocal(const RectTransform* rt, Vector2 screen, Vector2& local) const;

 private:
  struct Pointer {
    bool down = false;
    int id = 0;
    Vector2 position{0, 0}, pressPosition{0, 0}, dragOrigin{0, 0};
    Ref<PointerHandler> press, drag;
    Ref<GameObject> hitObject;
    bool dragging = false;
    bool inside = false;
  };
  Pointer* Slot(int id, bool create);
  PointerEventData Data(const Pointer& p, Vector2 delta) const;
  static PointerHandler* FindHandler(GameObject* from, bool wantsDrag);
  bool ScreenRay(Vector2 screen, Ray& ray) const;
  bool HitCanvas(const Canvas& c, Vector2 screen, const Ray* ray, UIRaycastHit& hit) const;

  UISystem& _ui;
  Pointer _pointers[MAX_POINTERS];
};

}  // namespace engine
