// Rigidbody: puts its object (and the colliders on it and below it) under the physics
// simulation. Dynamic bodies are moved by gravity, forces and contacts, and written
// back to their transform after each physics step; kinematic ones follow their
// transform (or MovePosition) and push dynamic bodies out of the way. Forces and
// impulses are gathered and applied in the next physics step.
#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class PhysicsWorld;

// What the vector given to AddForce means; AddTorque reads the same modes with
// newton-metres, newton-metre-seconds, radians per second and radians per second squared.
enum class ForceMode {
  Force = 0,           // F in newtons: velocity change F × step ÷ mass
  Impulse = 1,         // F in newton-seconds: velocity change F ÷ mass
  VelocityChange = 2,  // F in metres per second: velocity change F
  Acceleration = 5,    // F in metres per second squared: velocity change F × step
};

// Axes locked in world space.
enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};
template <>
struct EnumFlags<RigidbodyConstraints> {
  static constexpr int mask = 126;
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
  return static_cast<RigidbodyConstraints>(~static_cast<int>(a) & 126);
}

class Rigidbody : public Component {
  PR_OBJECT(Rigidbody, Component)
  ~Rigidbody() override;

  // Kilograms.
  float mass() const { return _mass; }
  void SetMass(float m);
  // Linear drag, per second: each step divides the velocity by 1 + drag × step.
  float drag() const { return _drag; }
  void SetDrag(float d);
  // Angular drag, per second, applied to the angular velocity as drag is to the velocity.
  float angularDrag() const { return _angularDrag; }
  void SetAngularDrag(float d);
  bool useGravity() const { return _useGravity; }
  void SetUseGravity(bool v);
  bool isKinematic() const { return _isKinematic; }
  void SetIsKinematic(bool v);
  RigidbodyConstraints constraints() const { return _constraints; }
  void SetConstraints(RigidbodyConstraints c);
  bool freezeRotation() const {
    return (_constraints & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::FreezeRotation;
  }
  void SetFreezeRotation(bool v);

  // World velocity, in metres per second.
  Vector3 velocity() const;
  void SetVelocity(const Vector3& v);
  // World angular velocity, in radians per second about each axis (Euler angles
  // elsewhere are degrees).
  Vector3 angularVelocity() const;
  void SetAngularVelocity(const Vector3& w);

  // The body's pose in the simulation (position in world metres); setting it teleports the body.
  Vector3 position() const;
  void SetPosition(const Vector3& p);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& q);
  // Centre of the body's colliders in world metres (the body's position without any).
  Vector3 worldCenterOfMass() const;

  // Newtons for Force, newton-seconds for Impulse, velocity change in metres per second
  // for VelocityChange, metres per second squared for Acceleration (see ForceMode).
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddForce(float x, float y, float z, ForceMode mode = ForceMode::Force) { AddForce(Vector3(x, y, z), mode); }
  // Newton-metres for Force, newton-metre-seconds for Impulse, radians per second for
  // VelocityChange, radians per second squared for Acceleration.
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  // A force (unit by `mode`, as AddForce) applied at a world point in metres: it also
  // turns the body unless its rotation is frozen.
  void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
  // A push away from `explosionPosition` (world metres) of `explosionForce` (unit by
  // `mode`, as AddForce) that falls off linearly to nothing at `explosionRadius` metres
  // (a radius of 0 gives the full force at any distance). `upwardsModifier` (metres)
  // lowers the centre for the direction, lifting the body more.
  void AddExplosionForce(float explosionForce, const Vector3& explosionPosition, float explosionRadius,
                         float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

  // Physics-aware moves, done in the next physics step: a dynamic body is swept to
  // the target (world metres) and stops at the first solid in the way (its velocity
  // still moves it too); a kinematic one goes there and pushes what it meets.
  void MovePosition(const Vector3& position);
  void MoveRotation(const Quaternion& rotation);

  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

  static void DeclareFields(FieldBuilder<Rigidbody>& f) {
    f.Field("mass", &Rigidbody::_mass)
        .Field("drag", &Rigidbody::_drag)
        .Field("angularDrag", &Rigidbody::_angularDrag)
        .Field("useGravity", &Rigidbody::_useGravity)
        .Field("isKinematic", &Rigidbody::_isKinematic)
        .Field("constraints", &Rigidbody::_constraints);
  }

 protected:
  void EngineEnable() override;
  void EngineDisable() override;

 private:
  friend class PhysicsWorld;
  friend struct PhysicsWorldImpl;
  friend struct RigidbodyTweenAccess;
  void Refresh();  // pushes the settings to the simulation

  float _mass = 1.0f;
  float _drag = 0.0f;
  float _angularDrag = 0.05f;
  bool _useGravity = true;
  bool _isKinematic = false;
  RigidbodyConstraints _constraints = RigidbodyConstraints::None;

  // Kept while the body is out of the simulation, handed over when it enters.
  Vector3 _velocity{0, 0, 0};
  Vector3 _angularVelocity{0, 0, 0};

  // Gathered until the next physics step.
  Vector3 _pendingForce{0, 0, 0};
  Vector3 _pendingVelocityChange{0, 0, 0};
  Vector3 _pendingTorque{0, 0, 0};
  Vector3 _pendingAngularChange{0, 0, 0};
  Vector3 _moveTarget{0, 0, 0};
  Quaternion _moveRotationTarget{1, 0, 0, 0};
  bool _hasPending = false;
  bool _hasMove = false;
  bool _hasMoveRotation = false;

  PhysicsWorld* _world = nullptr;
  int _body = -1;
};

}  // namespace engine
