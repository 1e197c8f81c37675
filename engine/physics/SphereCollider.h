// SphereCollider: a sphere of `radius` around `center`; the object's largest scale
// axis scales the radius.
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
  PR_OBJECT(SphereCollider, Collider)
  // Local units (metres before the object's scale).
  const Vector3& center() const { return _center; }
  void SetCenter(const Vector3& c);
  // Local units (metres before the object's scale).
  float radius() const { return _radius; }
  void SetRadius(float r);

  ColliderShape shape() const override;

  static void DeclareFields(FieldBuilder<SphereCollider>& f) {
    f.Field("center", &SphereCollider::_center).Field("radius", &SphereCollider::_radius);
  }

 private:
  Vector3 _center{0, 0, 0};
  float _radius = 0.5f;
};

}  // namespace engine
