// Who counts as the running phone for the road's triggers and obstacles: a collider
// tagged "Player", or one that belongs to the body tagged "Player" (the phone's
// capsule sits on a child of the tagged body).
#pragma once
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace Tovrin {

inline constexpr const char* PLAYER_TAG = "Player";

inline bool IsPlayerCollider(const engine::Collider* other) {
  if (!other) return false;
  if (other->CompareTag(PLAYER_TAG)) return true;
  const engine::Rigidbody* body = other->attachedRigidbody();
  return body && body->CompareTag(PLAYER_TAG);
}

}  // namespace Tovrin
