/*
 * Holds the capsule's dimensions: each setter ignores an equal value and otherwise reports through
 * ShapeChanged, so repeating a setting every frame costs no rebuild.
 */
#include "engine/physics/CapsuleCollider.h"

namespace engine {

PR_REGISTER(CapsuleCollider)

void CapsuleCollider::SetCenter(const Vector3& c) {
  if (_center == c) return;
  _center = c;
  ShapeChanged();
}
void CapsuleCollider::SetRadius(float r) {
  if (_radius == r) return;
  _radius = r;
  ShapeChanged();
}
void CapsuleCollider::SetHeight(float h) {
  if (_height == h) return;
  _height = h;
  ShapeChanged();
}
void CapsuleCollider::SetDirection(int axis) {
  if (_direction == axis) return;
  _direction = axis;
  ShapeChanged();
}
// Values go out as stored, in local units; the object's scale is not applied here.
ColliderShape CapsuleCollider::shape() const {
  ColliderShape d;
  d.kind = ColliderShapeKind::Capsule;
  d.center = _center;
  d.radius = _radius;
  d.height = _height;
  d.direction = _direction;
  return d;
}

}  // namespace engine
