/*
 * Keeps a body's settings in its own fields and passes them on to the Bullet body while there is
 * one, so they can be set before enabling and outlast a disable. Motion is read from the live
 * Bullet body when it exists and otherwise from the stored values or the transform. Forces,
 * torques and moves are not applied at the call: they gather in the pending fields and flags,
 * which a disable clears. Pushes made without a body, or on a kinematic one, are dropped.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine {

PR_REGISTER(Rigidbody)

namespace {
// Null while the component is in no world or has no body; callers take that as "not simulated" and
// fall back or do nothing.
btRigidBody* BodyOf(PhysicsWorld* w, int b) {
  return w && b >= 0 ? w->impl().bodies[static_cast<size_t>(b)].body : nullptr;
}
}  // namespace

// For a component destroyed while still enabled. After EngineDisable _world is null, so the body
// is not removed twice.
Rigidbody::~Rigidbody() {
  if (_world && _body >= 0) _world->impl().RemoveBody(this);
}

// The body is added before OnEnable, so that hook can already use it. OnEnable runs even without a
// running world.
void Rigidbody::EngineEnable() {
  if (PhysicsWorld* w = RunningWorld()) {
    _world = w;
    w->impl().AddBody(this);
  }
  OnEnable();
}

void Rigidbody::EngineDisable() {
  // Needs _world, so it comes before the reset. What was still pending is then thrown away, or an
  // old push would act after the next enable.
  if (_world && _body >= 0) _world->impl().RemoveBody(this);
  _world = nullptr;
  _hasPending = _hasMove = _hasMoveRotation = false;
  _pendingForce = _pendingVelocityChange = _pendingTorque = _pendingAngularChange = Vec3::zero;
  OnDisable();
}

void Rigidbody::Refresh() {
  if (_world && _body >= 0) _world->impl().BodySettingsChanged(this, false);
}

void Rigidbody::SetMass(float m) {
  // Written as a negation so that NaN is refused along with zero and negative values; AddForce
  // divides by the mass.
  if (!(m > 0)) {
    Debug::LogWarning("[Physics] rigid body mass must be above 0; kept " + std::to_string(_mass));
    return;
  }
  _mass = m;
  Refresh();
}
void Rigidbody::SetDrag(float d) {
  // Negative values become 0, and so does NaN, because the comparison inside std::max fails and
  // the first argument is returned.
  _drag = std::max(0.0f, d);
  Refresh();
}
void Rigidbody::SetAngularDrag(float d) {
  _angularDrag = std::max(0.0f, d);
  Refresh();
}
void Rigidbody::SetUseGravity(bool v) {
  if (_useGravity == v) return;
  _useGravity = v;
  Refresh();
  // A sleeping body would otherwise hang where it is after gravity is switched on.
  WakeUp();
}
void Rigidbody::SetIsKinematic(bool v) {
  if (_isKinematic == v) return;
  _isKinematic = v;
  if (_world && _body >= 0) _world->impl().BodySettingsChanged(this, true);
}
void Rigidbody::SetConstraints(RigidbodyConstraints c) {
  _constraints = c;
  Refresh();
}
void Rigidbody::SetFreezeRotation(bool v) {
  // Only the FreezeRotation bits change; frozen position axes stay as they were.
  SetConstraints(v ? (_constraints | RigidbodyConstraints::FreezeRotation)
                   : (_constraints & ~RigidbodyConstraints::FreezeRotation));
}

Vector3 Rigidbody::velocity() const {
  if (btRigidBody* b = BodyOf(_world, _body)) return FromBt(b->getLinearVelocity());
  return _velocity;
}
void Rigidbody::SetVelocity(const Vector3& v) {
  // Stored even without a body, where velocity() returns it. A kinematic body's Bullet velocity is
  // left alone.
  _velocity = v;
  btRigidBody* b = BodyOf(_world, _body);
  if (!b || _isKinematic) return;
  b->setLinearVelocity(ToBt(v));
  // Setting zero does not wake a sleeping body.
  if (v != Vec3::zero) b->activate(true);
}
Vector3 Rigidbody::angularVelocity() const {
  if (btRigidBody* b = BodyOf(_world, _body)) return FromBt(b->getAngularVelocity());
  return _angularVelocity;
}
void Rigidbody::SetAngularVelocity(const Vector3& w) {
  _angularVelocity = w;
  btRigidBody* b = BodyOf(_world, _body);
  if (!b || _isKinematic) return;
  // The factor is 0 on locked axes: (1, 2, 3) with a factor of (0, 1, 0) becomes (0, 2, 0).
  b->setAngularVelocity(ToBt(w) * b->getAngularFactor());
  if (w != Vec3::zero) b->activate(true);
}

// Bullet's frame is the transform's pose times the offset, so the inverse offset leads back to the
// transform.
Vector3 Rigidbody::position() const {
  if (btRigidBody* b = BodyOf(_world, _body)) {
    const BodyProxy& bp = _world->impl().bodies[static_cast<size_t>(_body)];
    return FromBt(bp.hasOffset ? (b->getWorldTransform() * bp.offset.inverse()).getOrigin() : b->getWorldTransform().getOrigin());
  }
  return transform()->position();
}
void Rigidbody::SetPosition(const Vector3& p) {
  // TeleportBody receives only the index, no pose, so the transform is written first.
  transform()->SetPosition(p);
  if (_world && _body >= 0) _world->impl().TeleportBody(_body);
}
Quaternion Rigidbody::rotation() const {
  if (btRigidBody* b = BodyOf(_world, _body))
    return FromBt((b->getWorldTransform() * _world->impl().bodies[static_cast<size_t>(_body)].offset.inverse()).getRotation());
  return transform()->rotation();
}
void Rigidbody::SetRotation(const Quaternion& q) {
  transform()->SetRotation(q);
  if (_world && _body >= 0) _world->impl().TeleportBody(_body);
}

// The middle of the shape's world box, not a weighted centre: corners (0, 0, 0) and (2, 4, 2) give
// (1, 2, 1). A body without solids has no box and uses its origin.
Vector3 Rigidbody::worldCenterOfMass() const {
  btRigidBody* b = BodyOf(_world, _body);
  if (!b) return transform()->position();
  if (b->getCollisionShape()->getShapeType() == EMPTY_SHAPE_PROXYTYPE) return FromBt(b->getWorldTransform().getOrigin());
  btVector3 lo, hi;
  b->getCollisionShape()->getAabb(b->getWorldTransform(), lo, hi);
  return FromBt((lo + hi) * btScalar(0.5));
}

// With mass 2 and a vector of length 10, Force adds 10 and Acceleration 20 to the pending force,
// while Impulse adds 5 and VelocityChange 10 to the pending velocity.
void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  if (!_world || _body < 0 || _isKinematic) return;
  switch (mode) {
    case ForceMode::Force: _pendingForce += force; break;
    case ForceMode::Acceleration: _pendingForce += force * _mass; break;
    case ForceMode::Impulse: _pendingVelocityChange += force / _mass; break;
    case ForceMode::VelocityChange: _pendingVelocityChange += force; break;
  }
  _hasPending = true;
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  btRigidBody* b = BodyOf(_world, _body);
  if (!b || _isKinematic) return;
  // Angular modes go through the inverse inertia, as forces go through the inverse mass.
  const btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force: _pendingTorque += torque; break;
    // Turned into a change of spin over one fixed step: 50 at a step of 0.02 adds 1.
    case ForceMode::Acceleration: _pendingAngularChange += torque * Time::fixedDeltaTime(); break;
    case ForceMode::Impulse: _pendingAngularChange += FromBt(b->getInvInertiaTensorWorld() * t); break;
    case ForceMode::VelocityChange: _pendingAngularChange += torque; break;
  }
  _hasPending = true;
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
  if (!_world || _body < 0 || _isKinematic) return;
  AddForce(force, mode);
  // Lever arm times force: pushing (0, 3, 0) at (1, 0, 0) from the centre gives (0, 0, 3). A push
  // through the centre gives no turn.
  const Vector3 torque = glm::cross(position - worldCenterOfMass(), force);
  // The turn follows the mode of the push; the modes that ignore mass push and turn
  // as a force or an impulse of mass times the vector would.
  switch (mode) {
    case ForceMode::Force: AddTorque(torque, ForceMode::Force); break;
    case ForceMode::Impulse: AddTorque(torque, ForceMode::Impulse); break;
    case ForceMode::Acceleration: AddTorque(torque * _mass, ForceMode::Force); break;
    case ForceMode::VelocityChange: AddTorque(torque * _mass, ForceMode::Impulse); break;
  }
}

void Rigidbody::AddExplosionForce(float explosionForce, const Vector3& explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
  if (!_world || _body < 0 || _isKinematic) return;
  const Vector3 centre = worldCenterOfMass();
  const float distance = Distance(centre, explosionPosition);
  if (explosionRadius > 0 && distance > explosionRadius) return;
  // Falls off linearly: 4 away in a radius of 10 leaves 0.6 of the force. A radius of 0 or less
  // means full force at any distance.
  const float falloff = explosionRadius > 0 ? 1.0f - distance / explosionRadius : 1.0f;
  // The modifier lowers the point the push comes from, which tilts it upwards; the falloff still
  // uses the real distance.
  Vector3 dir = centre - (explosionPosition - Vec3::up * upwardsModifier);
  // A body right at the centre has no way out: it goes up.
  dir = glm::length(dir) > 1e-6f ? glm::normalize(dir) : Vec3::up;
  AddForce(dir * (explosionForce * falloff), mode);
}

// Only records the target, so a later call before it is used replaces it. Position and rotation
// have separate flags and can be moved independently.
void Rigidbody::MovePosition(const Vector3& p) {
  _moveTarget = p;
  _hasMove = true;
}
void Rigidbody::MoveRotation(const Quaternion& q) {
  _moveRotationTarget = q;
  _hasMoveRotation = true;
}

bool Rigidbody::IsSleeping() const {
  btRigidBody* b = BodyOf(_world, _body);
  return b && !_isKinematic && !b->isActive();
}
void Rigidbody::Sleep() {
  btRigidBody* b = BodyOf(_world, _body);
  if (!b || _isKinematic) return;
  // Cleared first, so that the body does not carry on with its old motion once woken.
  b->setLinearVelocity(btVector3(0, 0, 0));
  b->setAngularVelocity(btVector3(0, 0, 0));
  b->setActivationState(ISLAND_SLEEPING);
}
void Rigidbody::WakeUp() {
  if (btRigidBody* b = BodyOf(_world, _body); b && !_isKinematic) b->activate(true);
}

}  // namespace engine
