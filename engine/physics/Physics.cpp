/*
 * Forwards the static physics calls to the running engine's world. Each call looks that world up
 * afresh, and without one queries find nothing and settings are dropped. Overlap queries come back
 * as collider indices in the world's scratch buffer and are turned into pointers here.
 */
#include "engine/physics/Physics.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine {

namespace {
bool HitTriggers(QueryTriggerInteraction q) {
  // The global flag is read at each query, so changing it affects the next one. Ignore fails both
  // comparisons and gives false.
  return q == QueryTriggerInteraction::UseGlobal ? Physics::queriesHitTriggers : q == QueryTriggerInteraction::Collide;
}
bool ValidLayer(int layer, const char* what) {
  // 32 layers, one for each bit of a layer mask.
  if (layer >= 0 && layer < 32) return true;
  Debug::LogWarning(std::string("[Physics] ") + what + ": layer " + std::to_string(layer) + " is not a layer (0 to 31)");
  return false;
}
}  // namespace

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const {
  // A collider on a child of a rigid body reports the body's transform, not its own; only a static
  // collider reports its own, and a miss gives null.
  if (Rigidbody* rb = rigidbody()) return rb->transform();
  return collider ? collider->transform() : nullptr;
}

Vector3 Physics::gravity() {
  PhysicsWorld* w = RunningWorld();
  // Without a world this fallback is returned, even after a SetGravity call, which stores nothing
  // in that case.
  return w ? w->impl().gravity : Vector3(0, -9.81f, 0);
}

void Physics::SetGravity(const Vector3& g) {
  if (PhysicsWorld* w = RunningWorld()) w->impl().SetGravity(g);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hitInfo, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction q) {
  // Reset first, so that with no running world the caller does not keep the hit of an earlier
  // cast.
  hitInfo = RaycastHit{};
  PhysicsWorld* w = RunningWorld();
  return w && w->impl().Raycast(origin, direction, maxDistance, layerMask, HitTriggers(q), &hitInfo);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction q) {
  PhysicsWorld* w = RunningWorld();
  // The null hit pointer asks for a yes or no only.
  return w && w->impl().Raycast(origin, direction, maxDistance, layerMask, HitTriggers(q), nullptr);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius, uint32_t layerMask,
                                              QueryTriggerInteraction q) {
  std::vector<Collider*> out;
  PhysicsWorld* w = RunningWorld();
  if (!w) return out;
  PhysicsWorldImpl& impl = w->impl();
  const int n = impl.OverlapSphere(position, radius, layerMask, HitTriggers(q));
  out.reserve(static_cast<size_t>(n));
  // The first n entries of queryScratch are indices into colliders. They are resolved at once,
  // because the buffer belongs to the world and not to this call.
  for (int i = 0; i < n; ++i) out.push_back(impl.colliders[static_cast<size_t>(impl.queryScratch[static_cast<size_t>(i)])].collider);
  return out;
}

int Physics::OverlapSphereNonAlloc(const Vector3& position, float radius, std::span<Collider*> results,
                                   uint32_t layerMask, QueryTriggerInteraction q) {
  PhysicsWorld* w = RunningWorld();
  if (!w) return 0;
  PhysicsWorldImpl& impl = w->impl();
  // The whole query runs and the result is then cut to the span: 10 hits with room for 4 write 4
  // and return 4, so a full span may mean that more were found.
  const int n = std::min(impl.OverlapSphere(position, radius, layerMask, HitTriggers(q)), static_cast<int>(results.size()));
  for (int i = 0; i < n; ++i)
    results[static_cast<size_t>(i)] = impl.colliders[static_cast<size_t>(impl.queryScratch[static_cast<size_t>(i)])].collider;
  return n;
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  // Both layers are checked before the world is touched; a bad one logs a warning and changes
  // nothing.
  if (!ValidLayer(layer1, "IgnoreLayerCollision") || !ValidLayer(layer2, "IgnoreLayerCollision")) return;
  if (PhysicsWorld* w = RunningWorld()) w->impl().SetIgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  if (!ValidLayer(layer1, "GetIgnoreLayerCollision") || !ValidLayer(layer2, "GetIgnoreLayerCollision")) return false;
  PhysicsWorld* w = RunningWorld();
  // The world stores which pairs collide, so the answer is inverted; without a world no pair
  // counts as ignored.
  return w && !w->impl().Collides(layer1, layer2);
}

void Physics::SyncTransforms() {
  if (PhysicsWorld* w = RunningWorld()) w->impl().SyncTransforms();
}

}  // namespace engine
