/*
 * Holds the box's centre and edge lengths; a setter reports through ShapeChanged only when the
 * value differs, and shape() packs both into a description.
 */
#include "engine/physics/BoxCollider.h"

namespace engine {

PR_REGISTER(BoxCollider)

void BoxCollider::SetCenter(const Vector3& c) {
  if (_center == c) return;
  _center = c;
  ShapeChanged();
}
void BoxCollider::SetSize(const Vector3& s) {
  if (_size == s) return;
  _size = s;
  ShapeChanged();
}
ColliderShape BoxCollider::shape() const {
  ColliderShape d;
  d.kind = ColliderShapeKind::Box;
  d.center = _center;
  d.size = _size;
  return d;
}

}  // namespace engine
