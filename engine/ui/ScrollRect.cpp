/*
 * Moves a content rect under a viewport by dragging, by inertia after release and by setting a
 * normalised position. Bounds measures both rects in the viewport's space, and CalculateOffset
 * turns them into the correction that brings the content back within its ends. OnBeginDrag records
 * the start points that OnDrag measures from, while LateUpdate samples the speed during the drag
 * and spends it afterwards. Drag and inertia moves go through SetContentPosition, which holds
 * switched-off axes still and raises onValueChanged when the position changes.
 */
#include "engine/ui/ScrollRect.h"

#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/UISystem.h"

namespace engine {

PR_REGISTER(ScrollRect)

namespace {

// Damps a pull past the end: 100 units over a 400-unit view become about 48, and the result
// flattens out towards viewSize as the pull grows.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1 - 1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1)) * viewSize * Mathf::Sign(overStretching);
}

// Critically damped spring toward `target`, as the elastic ends ease back.
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  // A rational approximation of exp(-x), which falls towards 0 on long frames.
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (speed + omega * change) * dt;
  speed = (speed - omega * temp) * e;
  float out = target + (change + temp) * e;
  // A step that passes the target lands on it instead, with zero speed, so the end does not swing
  // back and forth.
  if ((target - current > 0) == (out > target)) {
    out = target;
    speed = dt > 0 ? (out - target) / dt : 0;
  }
  return out;
}

}  // namespace

RectTransform* ScrollRect::View() const {
  if (RectTransform* v = viewport.get()) return v;
  return gameObject() ? gameObject()->GetComponent<RectTransform>() : nullptr;
}

bool ScrollRect::Bounds(Rect& view, Rect& cb) const {
  RectTransform* v = View();
  RectTransform* c = content.get();
  if (!v || !c) return false;
  view = v->rect();
  Vector3 corners[4];
  c->GetWorldCorners(corners);
  const Matrix4x4 toView = v->transform()->worldToLocalMatrix();
  Vector2 mn{std::numeric_limits<float>::max()}, mx{-std::numeric_limits<float>::max()};
  // Taking the extremes of all four corners keeps the bounds right when the content is scaled or
  // rotated against the viewport.
  for (const auto& w : corners) {
    const Vector3 l = Vector3(toView * Vector4(w, 1));
    mn = glm::min(mn, Vector2(l));
    mx = glm::max(mx, Vector2(l));
  }
  cb = Rect::MinMax(mn, mx);
  return true;
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset{0, 0};
  if (movementType == MovementType::Unrestricted) return offset;
  Rect view, cb;
  if (!Bounds(view, cb)) return offset;
  const bool axisOn[2] = {horizontal, vertical};
  for (int a = 0; a < 2; ++a) {
    if (!axisOn[a]) continue;
    float mn = cb.min()[a] + delta[a], mx = cb.max()[a] + delta[a];
    // Content smaller than the view is treated as view-sized around its pivot, so it
    // rests against the edge its pivot names (the top, for a list pinned at the top).
    const float size = mx - mn, viewSize = view.size()[a];
    // A 100-unit list with pivot 1 resting at 100..200 in a view of -200..200 is widened downwards
    // by 300 to -200..200, so it needs no offset.
    if (size < viewSize) {
      const float excess = viewSize - size;
      const float pv = content ? content->pivot()[a] : 0.5f;
      mn -= excess * pv;
      mx += excess * (1 - pv);
    }
    if (mn > view.min()[a]) offset[a] = view.min()[a] - mn;
    else if (mx < view.max()[a]) offset[a] = view.max()[a] - mx;
  }
  return offset;
}

float ScrollRect::NormalizedPosition(int axis) const {
  Rect view, cb;
  if (!Bounds(view, cb)) return 0;
  const float range = cb.size()[axis] - view.size()[axis];
  if (range <= 0) return view.min()[axis] > cb.min()[axis] ? 1.0f : 0.0f;
  return (view.min()[axis] - cb.min()[axis]) / range;
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
  Rect view, cb;
  if (!Bounds(view, cb)) return;
  const float range = cb.size()[axis] - view.size()[axis];
  if (range <= 0) return;  // nothing to scroll
  // With 1000 units of content and a view of -200..200 the range is 600; a value of 1 puts the
  // lower edge at -800 and the upper one at 200, level with the view's top.
  const float wantMin = view.min()[axis] - value * range;
  const float offset = wantMin - cb.min()[axis];
  if (std::fabs(offset) < 1e-4f) return;
  // The offset is in the viewport's space; the anchored position in the content parent's.
  RectTransform* c = content.get();
  Transform* parent = c->transform()->parent();
  Vector3 d{0, 0, 0};
  d[axis] = offset;
  const Vector3 world = View()->transform()->TransformVector(d);
  const Vector3 local = parent ? parent->InverseTransformDirection(world) / parent->lossyScale() : world;
  Vector2 pos = c->anchoredPosition();
  pos[axis] += local[axis];
  c->SetAnchoredPosition(pos);
  // Leftover speed would carry the content away from the position just set.
  velocity[axis] = 0;
  onValueChanged.Invoke({horizontalNormalizedPosition(), verticalNormalizedPosition()});
}

void ScrollRect::SetContentPosition(Vector2 p) {
  RectTransform* c = content.get();
  if (!c) return;
  const Vector2 cur = c->anchoredPosition();
  if (!horizontal) p.x = cur.x;
  if (!vertical) p.y = cur.y;
  if (p != cur) {
    c->SetAnchoredPosition(p);
    onValueChanged.Invoke({horizontalNormalizedPosition(), verticalNormalizedPosition()});
  }
}

bool ScrollRect::ScreenToView(Vector2 screen, Vector2& local) const {
  RectTransform* v = View();
  UISystem* ui = UISystem::Find();
  return v && ui && ui->eventSystem.ScreenToLocal(v, screen, local);
}

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
  if (!content) return;
  if (!ScreenToView(e.dragOrigin, _pointerStart)) return;
  _contentStart = content->anchoredPosition();
  _dragging = true;
}

void ScrollRect::OnDrag(const PointerEventData& e) {
  if (!_dragging || !content) return;
  if (!vertical && !horizontal) return;  // switched off mid-drag: hold still
  Vector2 local;
  if (!ScreenToView(e.position, local)) return;
  // Measured from the drag's start, not the last event, so the damping below applies to the whole
  // pull and does not pile up.
  Vector2 position = _contentStart + (local - _pointerStart);
  const Vector2 offset = CalculateOffset(position - content->anchoredPosition());
  position += offset;
  // The offset has put the content back at its end; elastic movement then gives back the damped
  // part of the pull.
  if (movementType == MovementType::Elastic) {
    Rect view, cb;
    Bounds(view, cb);
    if (offset.x != 0) position.x -= RubberDelta(offset.x, view.width);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, view.height);
  }
  SetContentPosition(position);
}

void ScrollRect::OnDisable() {
  _dragging = false;
  velocity = {0, 0};
  // After a pause the old position would give a false speed, so sampling starts afresh.
  _hasPrev = false;
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.get();
  if (!c) return;
  const float dt = Time::unscaledDeltaTime();
  if (dt <= 0) return;
  const Vector2 offset = CalculateOffset({0, 0});
  if (!_dragging && (offset != Vector2{0, 0} || velocity != Vector2{0, 0})) {
    Vector2 position = c->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
      if (movementType == MovementType::Elastic && offset[a] != 0) {
        float speed = velocity[a];
        position[a] = SmoothDamp(position[a], position[a] + offset[a], speed, elasticity, dt);
        if (std::fabs(speed) < 1) speed = 0;
        velocity[a] = speed;
      } else if (inertia) {
        // Raising the rate to dt makes the decay independent of frame rate: 0.135 leaves 135 of
        // 1000 units per second after one second.
        velocity[a] *= std::pow(decelerationRate, dt);
        if (std::fabs(velocity[a]) < 1) velocity[a] = 0;
        position[a] += velocity[a] * dt;
      } else {
        velocity[a] = 0;
      }
    }
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
    SetContentPosition(position);
  }
  if (_dragging && inertia && _hasPrev) {
    const Vector2 v = (c->anchoredPosition() - _prevPosition) / dt;
    // Blends in about a sixth of the newest speed per frame at 60 fps, so one uneven sample does
    // not decide the release speed.
    velocity = glm::mix(velocity, v, std::min(1.0f, dt * 10));
  }
  _prevPosition = c->anchoredPosition();
  _hasPrev = true;
}

}  // namespace engine
