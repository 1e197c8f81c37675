/*
 * Ties a collider to the physics world while it is enabled. Enabling registers it with the running
 * world, and later changes are forwarded only while _world is set and _proxy is not negative;
 * otherwise setters just store the value.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine {

PR_REGISTER(Collider)

Collider::~Collider() {
  if (_world && _proxy >= 0) _world->impl().RemoveCollider(this);
}

void Collider::EngineEnable() {
  if (PhysicsWorld* w = RunningWorld()) {
    _world = w;
    w->impl().AddCollider(this);
  }
  // Called after registration, so the hook already finds the collider in the world.
  OnEnable();
}

void Collider::EngineDisable() {
  if (_world && _proxy >= 0) _world->impl().RemoveCollider(this);
  // Cleared so that later setters and the destructor leave the world alone.
  _world = nullptr;
  OnDisable();
}

void Collider::SetIsTrigger(bool v) {
  if (_isTrigger == v) return;
  _isTrigger = v;
  if (_world && _proxy >= 0) _world->impl().ColliderReregister(this);
}

PhysicMaterial* Collider::sharedMaterial() const { return _sharedMaterial.get(); }

void Collider::SetSharedMaterial(PhysicMaterial* m) {
  _sharedMaterial = m;
  if (_world && _proxy >= 0) {
    PhysicsWorldImpl& w = _world->impl();
    const ColliderProxy& p = w.colliders[static_cast<size_t>(_proxy)];
    // A collider with its own object takes the material directly; one that belongs to a body has
    // that body's shape rebuilt.
    if (p.object) w.ApplyMaterial(p.object, this);
    else if (p.body >= 0) w.RebuildBodyShape(p.body);
  }
}

Rigidbody* Collider::attachedRigidbody() const {
  if (_world && _proxy >= 0) {
    const PhysicsWorldImpl& w = _world->impl();
    const int b = w.colliders[static_cast<size_t>(_proxy)].body;
    return b >= 0 ? w.bodies[static_cast<size_t>(b)].rb : nullptr;
  }
  // Not registered, so the hierarchy is searched instead.
  return GetComponentInParent<Rigidbody>();
}

void Collider::ShapeChanged() {
  if (_world && _proxy >= 0) _world->impl().ColliderShapeChanged(this);
}

}  // namespace engine
