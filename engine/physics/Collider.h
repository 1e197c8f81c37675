// Collider: the base of every collision shape on an object. A collider belongs to the
// nearest rigid body on its object or above it (the body's colliders move and collide
// as one); without one it is a static collider that still follows its transform when
// tweens or animation move it. `isTrigger` makes it report overlaps instead of
// colliding. Switching it off, deactivating or destroying its object ends its contacts
// at once, without exit callbacks.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicMaterial.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

enum class ColliderShapeKind { Box, Sphere, Capsule, Mesh };

// The shape of a collider in its object's local space, before the object's scale;
// lengths in local units (metres under an unscaled object).
struct ColliderShape {
  ColliderShapeKind kind = ColliderShapeKind::Box;
  Vector3 center{0, 0, 0};
  Vector3 size{1, 1, 1};  // box, edge lengths
  float radius = 0.5f;    // sphere, capsule
  float height = 2.0f;    // capsule, end to end
  int direction = 1;      // capsule axis: 0 x, 1 y, 2 z
  const std::vector<Vector3>* vertices = nullptr;  // mesh, local positions
  const std::vector<int>* triangles = nullptr;     // mesh, three indices per triangle
};

class Collider : public Behaviour {
  PR_OBJECT(Collider, Behaviour)
  ~Collider() override;

  bool isTrigger() const { return _isTrigger; }
  void SetIsTrigger(bool v);
  // The material shared with every other collider using it (none: the default
  // material, friction 0.6, no bounce).
  PhysicMaterial* sharedMaterial() const;
  void SetSharedMaterial(PhysicMaterial* m);
  // The rigid body this collider moves with, or none for a static collider.
  Rigidbody* attachedRigidbody() const;

  virtual ColliderShape shape() const = 0;

  static void DeclareFields(FieldBuilder<Collider>& f) {
    f.Field("isTrigger", &Collider::_isTrigger).Field("sharedMaterial", &Collider::_sharedMaterial);
  }

 protected:
  void EngineEnable() override;
  void EngineDisable() override;
  // Subclasses call this when a dimension changes; the world rebuilds the shape.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  friend struct PhysicsWorldImpl;
  bool _isTrigger = false;
  Ref<PhysicMaterial> _sharedMaterial;
  PhysicsWorld* _world = nullptr;
  int _proxy = -1;
};

}  // namespace engine
