/*
 * Holds a sphere's local centre and radius and hands them out, unscaled, as a shape description.
 */
#include "engine/physics/SphereCollider.h"

namespace engine {

PR_REGISTER(SphereCollider)

void SphereCollider::SetCenter(const Vector3& c) {
  // An equal value returns early, without a shape change.
  if (_center == c) return;
  _center = c;
  ShapeChanged();
}
void SphereCollider::SetRadius(float r) {
  if (_radius == r) return;
  _radius = r;
  ShapeChanged();
}
ColliderShape SphereCollider::shape() const {
  ColliderShape d;
  d.kind = ColliderShapeKind::Sphere;
  d.center = _center;
  d.radius = _radius;
  return d;
}

}  // namespace engine
