/*
 * Turns anchors, pivot, anchored position and size delta into the Transform's local x/y, and takes
 * moves made through the Transform back in. The plain setters share one order: Reconcile folds in
 * an outside move, Snapshot keeps the old fields, the field changes, and Commit counts a real
 * difference and writes the Transform. Sizes are worked out by walking up the parents on each
 * call, so size() sees a parent's resize at once, while the Transform's x/y follows at this rect's
 * next UpdateLayout or setter.
 */
#include "engine/ui/RectTransform.h"

#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"

namespace engine {

PR_REGISTER(RectTransform)

RectTransform* RectTransform::Ensure(GameObject* go) {
  if (!go) return nullptr;
  if (auto* rt = go->GetComponent<RectTransform>()) return rt;
  return go->AddComponent<RectTransform>();
}

RectTransform* RectTransform::parentRect() const {
  Transform* t = transform();
  Transform* p = t ? t->parent() : nullptr;
  return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

// Told to the canvas above when it is known; a rect under no canvas may still be the
// parent of a root canvas's rect, so that change counts for every canvas.
void RectTransform::Changed() {
  // The root is looked up again only when the stamp differs from the one it was cached under, so
  // setters in a settled hierarchy skip the search.
  if (_rootCanvasStamp != Canvas::RootStamp()) {
    _rootCanvasStamp = Canvas::RootStamp();
    _rootCanvas = Canvas::RootOf(gameObject());
  }
  if (_rootCanvas) ++_rootCanvas->_treeChanges;
  else ++_changes;
}

void RectTransform::Reconcile() const {
  // Before the first write _written holds no position of ours, and the difference would add the
  // Transform's starting x/y to the anchored position.
  if (!_hasWritten) return;
  const Transform* t = transform();
  if (!t) return;
  const Vector2 cur{t->localPosition().x, t->localPosition().y};
  if (cur != _written) {
    // Adding the difference needs no parent rect: written 10, tweened to 25, anchored 4 becomes
    // 19. Updating _written keeps the next call from adding it twice.
    _anchoredPosition += cur - _written;
    _written = cur;
  }
}

Vector2 RectTransform::anchoredPosition() const {
  Reconcile();
  return _anchoredPosition;
}

Vector2 RectTransform::size() const {
  Vector2 s = _sizeDelta;
  const Vector2 span = _anchorMax - _anchorMin;
  // Anchors that coincide skip the walk up the parents. With anchors 0 to 1, a parent 400 wide and
  // a size delta of -20, the width is 380.
  if (span.x != 0 || span.y != 0) {
    const RectTransform* p = parentRect();
    const Vector2 ps = p ? p->size() : Vector2{0, 0};
    s += ps * span;
  }
  return s;
}

Rect RectTransform::rect() const {
  const Vector2 s = size();
  return {-_pivot.x * s.x, -_pivot.y * s.y, s.x, s.y};
}

Vector2 RectTransform::AnchorReference() const {
  const RectTransform* p = parentRect();
  if (!p) return {0, 0};
  const Rect pr = p->rect();
  // The pivot picks the point between the anchors: anchors 0.25 and 0.75 with pivot 0 give 0.25,
  // which in a parent spanning -100 to 100 is -50.
  const Vector2 a = _anchorMin + (_anchorMax - _anchorMin) * _pivot;
  return pr.min() + pr.size() * a;
}

void RectTransform::WriteTransform() {
  Transform* t = transform();
  if (!t) return;
  const Vector2 want = AnchorReference() + _anchoredPosition;
  const Vector3& lp = t->localPosition();
  if (!_hasWritten || lp.x != want.x || lp.y != want.y) t->SetLocalPosition({want.x, want.y, lp.z});
  _written = want;
  _hasWritten = true;
}

void RectTransform::UpdateLayout() {
  // Must come first: WriteTransform overwrites both the local x/y and _written, which would lose a
  // tween's move.
  Reconcile();
  WriteTransform();
}

void RectTransform::SetAnchorMin(Vector2 v) {
  Reconcile();
  const Fields before = Snapshot();
  _anchorMin = v;
  Commit(before);
}
void RectTransform::SetAnchorMax(Vector2 v) {
  Reconcile();
  const Fields before = Snapshot();
  _anchorMax = v;
  Commit(before);
}
void RectTransform::SetAnchors(Vector2 mn, Vector2 mx) {
  Reconcile();
  const Fields before = Snapshot();
  _anchorMin = mn;
  _anchorMax = mx;
  Commit(before);
}
void RectTransform::SetPivot(Vector2 v) {
  Reconcile();
  const Fields before = Snapshot();
  _pivot = v;
  Commit(before);
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
  Reconcile();
  const Fields before = Snapshot();
  _anchoredPosition = v;
  Commit(before);
}
void RectTransform::SetSizeDelta(Vector2 v) {
  Reconcile();
  const Fields before = Snapshot();
  _sizeDelta = v;
  Commit(before);
}

// offsetMin = anchoredPosition - sizeDelta * pivot; offsetMax = offsetMin + sizeDelta.
Vector2 RectTransform::offsetMin() const { return anchoredPosition() - _sizeDelta * _pivot; }
Vector2 RectTransform::offsetMax() const { return anchoredPosition() + _sizeDelta * (Vector2{1, 1} - _pivot); }

void RectTransform::SetOffsetMin(Vector2 v) {
  // offsetMin() already reconciles, so the snapshot sees current values. Size 100, pivot 0.5,
  // anchored 0: moving the low edge from -50 to -30 gives size 80 and anchored 10, and the high
  // edge stays at 50.
  const Vector2 delta = v - offsetMin();
  const Fields before = Snapshot();
  _sizeDelta -= delta;
  _anchoredPosition += delta * (Vector2{1, 1} - _pivot);
  Commit(before);
}

void RectTransform::SetOffsetMax(Vector2 v) {
  const Vector2 delta = v - offsetMax();
  const Fields before = Snapshot();
  _sizeDelta += delta;
  _anchoredPosition += delta * _pivot;
  Commit(before);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float s) {
  Reconcile();
  const int i = static_cast<int>(axis);
  const RectTransform* p = parentRect();
  const float parentSize = p ? p->size()[i] : 0.0f;
  const Fields before = Snapshot();
  // The anchors' span already supplies part of the size: 300 wanted in a parent of 400 with
  // anchors 0 to 1 stores -100.
  _sizeDelta[i] = s - parentSize * (_anchorMax[i] - _anchorMin[i]);
  Commit(before);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float s) {
  Reconcile();
  const int axis = edge == Edge::Top || edge == Edge::Bottom ? 1 : 0;
  const bool far = edge == Edge::Top || edge == Edge::Right;
  const Fields before = Snapshot();
  // Joined anchors make the size delta the whole size. Inset 10, size 100 and pivot 0.5 then give
  // an anchored position of 60 from a near edge, -60 from a far one.
  _anchorMin[axis] = _anchorMax[axis] = far ? 1.0f : 0.0f;
  _sizeDelta[axis] = s;
  _anchoredPosition[axis] = far ? -inset - s * (1 - _pivot[axis]) : inset + s * _pivot[axis];
  Commit(before);
}

void RectTransform::GetLocalCorners(Vector3 out[4]) const {
  const Rect r = rect();
  out[0] = {r.x, r.y, 0};
  out[1] = {r.x, r.yMax(), 0};
  out[2] = {r.xMax(), r.yMax(), 0};
  out[3] = {r.xMax(), r.y, 0};
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
  GetLocalCorners(out);
  const Transform* t = transform();
  if (!t) return;
  const Matrix4x4& m = t->localToWorldMatrix();
  for (int i = 0; i < 4; ++i) out[i] = Vector3(m * Vector4(out[i], 1.0f));
}

Vector2 RectTransform::WorldToLocal(const Vector3& world) const {
  const Transform* t = transform();
  if (!t) return {world.x, world.y};
  const Vector3 l = t->InverseTransformPoint(world);
  return {l.x, l.y};
}

}  // namespace engine
