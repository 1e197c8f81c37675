// BoxCollider: a box of `size` centred on `center`, in the object's local space.
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
  PR_OBJECT(BoxCollider, Collider)
  // Local units (metres before the object's scale).
  const Vector3& center() const { return _center; }
  void SetCenter(const Vector3& c);
  // Edge lengths in local units (metres before the object's scale).
  const Vector3& size() const { return _size; }
  void SetSize(const Vector3& s);

  ColliderShape shape() const override;

  static void DeclareFields(FieldBuilder<BoxCollider>& f) {
    f.Field("center", &BoxCollider::_center).Field("size", &BoxCollider::_size);
  }

 private:
  Vector3 _center{0, 0, 0};
  Vector3 _size{1, 1, 1};
};

}  // namespace engine
