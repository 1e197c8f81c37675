/*
 * Turns pointer down, move, up and cancel calls into handler callbacks, and finds the graphic
 * under a screen point. A press looks up its press and drag handlers once and keeps them in a
 * pointer slot; later calls with that id go to those two, whatever lies under the pointer by then.
 * Moving past the threshold makes the slot a drag until release, which rules out a click. Hit
 * tests try overlay canvases first, then world-space ones by distance along the ray.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {

// Where a ray meets the plane of a rect (its local z = 0); false when parallel or behind.
bool RayToRect(const RectTransform& rt, const Ray& ray, Vector3& hit, float& distance) {
  const Transform* t = rt.transform();
  const Vector3 n = t->TransformDirection({0, 0, 1});
  const float denom = glm::dot(ray.direction, n);
  // A ray almost parallel to the plane would divide by nearly zero and give a meaningless
  // distance.
  if (std::fabs(denom) < 1e-6f) return false;
  distance = glm::dot(t->position() - ray.origin, n) / denom;
  if (distance < 0) return false;
  hit = ray.origin + ray.direction * distance;
  return true;
}

// Starts at the object itself, so a mask beside the graphic clips it too; with nested masks the
// point must be inside each enabled one.
bool InsideMasks(const GameObject* go, const Vector3& world) {
  for (const GameObject* g = go; g; g = g->parentObject()) {
    const auto* m = g->GetComponent<RectMask2D>();
    if (!m || !m->enabled()) continue;
    const auto* rt = g->GetComponent<RectTransform>();
    if (rt && !rt->rect().Contains(rt->WorldToLocal(world))) return false;
  }
  return true;
}

// Each enabled canvas on the way up replaces the last, so the outermost wins.
Canvas* RootCanvasOf(const GameObject* go) {
  Canvas* found = nullptr;
  for (const GameObject* g = go; g; g = g->parentObject())
    if (auto* c = g->GetComponent<Canvas>(); c && c->enabled()) found = c;
  return found;
}

}  // namespace

bool EventSystem::ScreenRay(Vector2 screen, Ray& ray) const {
  if (screenRay) return screenRay(screen, ray);
  const Camera* cam = Camera::main();
  if (!cam) return false;
  ray = cam->ScreenPointToRay({screen.x, screen.y, 0});
  return true;
}

// At 400 dpi the default 0.1 inch gives 40 pixels; the floor of 1 pixel covers a tiny or zero dpi.
float EventSystem::pixelDragThreshold() const { return std::max(1.0f, dragThreshold * Screen::dpi()); }

// Walks the draw order backwards, so the graphic drawn last is tried first. One that fails a test
// is skipped rather than ending the search, which lets the point reach what lies beneath. The
// tests that climb the parents come last.
bool EventSystem::HitCanvas(const Canvas& c, Vector2 screen, const Ray* ray, UIRaycastHit& hit) const {
  const auto& order = c.drawOrder();
  for (size_t i = order.size(); i-- > 0;) {
    Graphic* g = order[i].get();
    if (!g || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
    const RectTransform* rt = g->rectTransform();
    Vector3 world{screen.x, screen.y, 0};
    float distance = 0;
    if (ray && !RayToRect(*rt, *ray, world, distance)) continue;
    const Vector2 local = rt->WorldToLocal(world);
    if (!rt->rect().Contains(local) || !g->IsRaycastLocationValid(local)) continue;
    if (!CanvasGroup::BlocksRaycastsFor(g->gameObject())) continue;
    if (!InsideMasks(g->gameObject(), world)) continue;
    hit = {g, local, distance};
    return true;
  }
  return false;
}

bool EventSystem::RaycastTop(Vector2 screen, UIRaycastHit& hit) const {
  const auto& canvases = _ui.sortedCanvases();
  // Overlays lie over the scene: the last drawn is hit first.
  for (size_t i = canvases.size(); i-- > 0;) {
    const Canvas* c = canvases[i];
    if (c->isWorldSpace() || !c->isActiveAndEnabled()) continue;
    if (HitCanvas(*c, screen, nullptr, hit)) return true;
  }
  Ray ray;
  if (!ScreenRay(screen, ray)) return false;
  bool any = false;
  for (size_t i = canvases.size(); i-- > 0;) {
    const Canvas* c = canvases[i];
    if (!c->isWorldSpace() || !c->isActiveAndEnabled()) continue;
    UIRaycastHit h;
    // The strict comparison keeps the canvas later in the sorted list when two are equally far, as
    // it was visited first.
    if (HitCanvas(*c, screen, &ray, h) && (!any || h.distance < hit.distance)) {
      hit = h;
      any = true;
    }
  }
  return any;
}

GameObject* EventSystem::ObjectUnder(Vector2 screen) const {
  UIRaycastHit h;
  return RaycastTop(screen, h) ? h.graphic->gameObject() : nullptr;
}

// Casts again at the last known position, so the answer follows a UI that changed since the press.
bool EventSystem::IsPointerOverGameObject(int id) const {
  for (const Pointer& p : _pointers)
    if (p.down && p.id == id) return ObjectUnder(p.position) != nullptr;
  return false;
}

// The point may fall outside the rect and still succeed. A rect under no enabled canvas is
// converted as an overlay's.
bool EventSystem::ScreenToLocal(const RectTransform* rt, Vector2 screen, Vector2& local) const {
  if (!rt) return false;
  const Canvas* c = RootCanvasOf(rt->gameObject());
  if (c && c->isWorldSpace()) {
    Ray ray;
    Vector3 hit;
    float d = 0;
    if (!ScreenRay(screen, ray) || !RayToRect(*rt, ray, hit, d)) return false;
    local = rt->WorldToLocal(hit);
    return true;
  }
  local = rt->WorldToLocal({screen.x, screen.y, 0});
  return true;
}

// The nearest object wins, then component order within it. Press and drag are looked up
// separately, so a button inside a scroll view can take the press while the view takes the drag.
PointerHandler* EventSystem::FindHandler(GameObject* from, bool wantsDrag) {
  for (GameObject* g = from; g; g = g->parentObject())
    for (const auto& comp : g->components())
      if (auto* h = detail::ComponentAs<PointerHandler>(comp.get());
          h && h->isActiveAndEnabled() && (wantsDrag ? h->WantsDrag() : h->WantsPress()))
        return h;
  return nullptr;
}

EventSystem::Pointer* EventSystem::Slot(int id, bool create) {
  for (Pointer& p : _pointers)
    if (p.down && p.id == id) return &p;
  if (!create) return nullptr;
  for (Pointer& p : _pointers)
    if (!p.down) return &p;
  return nullptr;  // more fingers than we track: the extra one is ignored
}

PointerEventData EventSystem::Data(const Pointer& p, Vector2 delta) const {
  PointerEventData e;
  e.pointerId = p.id;
  e.position = p.position;
  e.pressPosition = p.pressPosition;
  e.delta = delta;
  e.dragging = p.dragging;
  e.dragOrigin = p.dragOrigin;
  e.pointerPress = p.press ? p.press->gameObject() : nullptr;
  return e;
}

void EventSystem::PointerDown(int id, Vector2 screen) {
  if (Pointer* old = Slot(id, false)) PointerUp(id, old->position);  // a lost release
  Pointer* p = Slot(id, true);
  if (!p) return;
  *p = Pointer{};
  p->down = true;
  p->id = id;
  p->position = p->pressPosition = screen;
  GameObject* hit = ObjectUnder(screen);
  p->hitObject = hit;
  p->press = FindHandler(hit, false);
  p->drag = FindHandler(hit, true);
  p->inside = true;
  const PointerEventData e = Data(*p, {0, 0});
  if (PointerHandler* d = p->drag.get()) d->OnInitializePotentialDrag(e);
  if (PointerHandler* h = p->press.get()) h->OnPointerDown(e);
}

void EventSystem::PointerMove(int id, Vector2 screen) {
  Pointer* p = Slot(id, false);
  if (!p) return;
  const Vector2 delta = screen - p->position;
  p->position = screen;
  const float moved = glm::length(screen - p->pressPosition);
  if (!p->dragging && moved > pixelDragThreshold()) {
    // Past the threshold the press is a drag: it can no longer click.
    p->dragging = true;
    // The point where the straight line from the press crosses the threshold: pressed at x 100,
    // now at 180, with a threshold of 40, gives 100 + 80 * (40 / 80) = 140.
    p->dragOrigin = p->pressPosition + (screen - p->pressPosition) * (pixelDragThreshold() / moved);
    const PointerEventData e = Data(*p, delta);
    if (PointerHandler* h = p->press.get(); h && p->inside) h->OnPointerExit(e);
    p->inside = false;
    if (PointerHandler* d = p->drag.get()) d->OnBeginDrag(e);
  }
  // The move that starts a drag also sends OnDrag, with the same delta as OnBeginDrag.
  const PointerEventData e = Data(*p, delta);
  if (p->dragging) {
    if (PointerHandler* d = p->drag.get()) d->OnDrag(e);
    return;
  }
  if (PointerHandler* h = p->press.get()) {
    // Compares handlers, not graphics, so sliding between two graphics that lead up to the same
    // control is no exit.
    const bool inside = FindHandler(ObjectUnder(screen), false) == h;
    if (inside != p->inside) {
      p->inside = inside;
      if (inside) h->OnPointerEnter(e);
      else h->OnPointerExit(e);
    }
  }
}

void EventSystem::PointerUp(int id, Vector2 screen) {
  Pointer* p = Slot(id, false);
  if (!p) return;
  const Vector2 delta = screen - p->position;
  p->position = screen;
  // Taken while the slot still holds the press; after the reset the drag state and press object
  // would be gone.
  const PointerEventData e = Data(*p, delta);
  // Release the slot first: a handler may start a new press from its callback.
  Pointer done = *p;
  *p = Pointer{};
  if (PointerHandler* h = done.press.get()) {
    h->OnPointerUp(e);
    if (!done.dragging && FindHandler(ObjectUnder(screen), false) == h) h->OnPointerClick(e);
  }
  if (done.dragging)
    if (PointerHandler* d = done.drag.get()) d->OnEndDrag(e);
}

void EventSystem::PointerCancel(int id) {
  Pointer* p = Slot(id, false);
  if (!p) return;
  Pointer done = *p;
  *p = Pointer{};
  // Built from the copy, since the slot is already empty. There is no hit test here, so no click
  // can follow.
  const PointerEventData e = Data(done, {0, 0});
  if (PointerHandler* h = done.press.get()) h->OnPointerUp(e);
  if (done.dragging)
    if (PointerHandler* d = done.drag.get()) d->OnEndDrag(e);
}

void EventSystem::CancelAll() {
  for (Pointer& p : _pointers)
    if (p.down) PointerCancel(p.id);
}

}  // namespace engine
