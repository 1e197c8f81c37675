// What a collision callback is told: the other collider, its rigid body and object,
// and up to four contact points of the first touch. Pointers are valid for the call.
#pragma once
#include <array>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
  Vector3 point{0, 0, 0};  // world metres
  // Unit length, from the other collider towards this one.
  Vector3 normal{0, 1, 0};
  // Gap between the two, in metres; negative when they overlap.
  float separation = 0;
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

struct Collision {
  static constexpr int MAX_CONTACTS = 4;

  // The other collider, its rigid body (null for a static collider), the object of that
  // rigid body (or of the collider when it has none) and its transform.
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;
  // Velocity of the other body relative to this one at the touch, in metres per second.
  Vector3 relativeVelocity{0, 0, 0};
  // Total impulse of the first touch's contacts, in newton-seconds.
  Vector3 impulse{0, 0, 0};
  int contactCount = 0;
  std::array<ContactPoint, MAX_CONTACTS> contacts{};

  const ContactPoint& GetContact(int i) const { return contacts[static_cast<size_t>(i < 0 ? 0 : (i >= contactCount ? (contactCount > 0 ? contactCount - 1 : 0) : i))]; }
};

}  // namespace engine
