// CapsuleCollider: a capsule along `direction` (0 x, 1 y, 2 z) of total `height`
// (end to end, never less than the diameter) and `radius`; both may change at run
// time. The scale along the axis scales the height, the larger of the other two the
// radius.
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
  PR_OBJECT(CapsuleCollider, Collider)
  // Local units (metres before the object's scale).
  const Vector3& center() const { return _center; }
  void SetCenter(const Vector3& c);
  // Local units (metres before the object's scale).
  float radius() const { return _radius; }
  void SetRadius(float r);
  // End to end, in local units (metres before the object's scale).
  float height() const { return _height; }
  void SetHeight(float h);
  int direction() const { return _direction; }
  void SetDirection(int axis);

  ColliderShape shape() const override;

  static void DeclareFields(FieldBuilder<CapsuleCollider>& f) {
    f.Field("center", &CapsuleCollider::_center)
        .Field("radius", &CapsuleCollider::_radius)
        .Field("height", &CapsuleCollider::_height)
        .Field("direction", &CapsuleCollider::_direction);
  }

 private:
  Vector3 _center{0, 0, 0};
  float _radius = 0.5f;
  float _height = 2.0f;
  int _direction = 1;
};

}  // namespace engine
