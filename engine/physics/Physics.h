// Physics: the scene queries and world settings game code calls in one line —
// ray casts and overlap spheres with a layer mask, gravity, and layer pairs that
// stop colliding. Queries see enabled colliders of active objects where their
// transforms are now. Everything acts on the physics world of the current engine.
#pragma once
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

// Whether a query sees trigger colliders; UseGlobal follows Physics::queriesHitTriggers.
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

struct RaycastHit {
  Vector3 point{0, 0, 0};   // world metres
  Vector3 normal{0, 0, 0};  // unit length, out of the surface hit
  float distance = 0;       // metres from the ray's origin
  Collider* collider = nullptr;
  Rigidbody* rigidbody() const;
  Transform* transform() const;
};

class Physics {
 public:
  static constexpr uint32_t IgnoreRaycastLayer = 1u << 2;
  static constexpr uint32_t DefaultRaycastLayers = ~IgnoreRaycastLayer;
  static constexpr uint32_t AllLayers = 0xFFFFFFFFu;
  static constexpr float Infinity = std::numeric_limits<float>::infinity();

  // Gravity of the current world in metres per second squared (starts from the project settings).
  static Vector3 gravity();
  static void SetGravity(const Vector3& g);
  // Whether queries hit triggers unless told otherwise.
  static inline bool queriesHitTriggers = true;

  // The first collider on a layer of `layerMask` along the ray from `origin` (world
  // metres), within `maxDistance` metres.
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hitInfo,
                      float maxDistance = Infinity, uint32_t layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
                      uint32_t layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

  // Every collider touching or inside the sphere at `position` (world metres) of
  // `radius` metres, each once, in a stable order.
  static std::vector<Collider*> OverlapSphere(const Vector3& position, float radius, uint32_t layerMask = AllLayers,
                                              QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  // The same into `results`; returns how many were written (at most its size).
  static int OverlapSphereNonAlloc(const Vector3& position, float radius, std::span<Collider*> results,
                                   uint32_t layerMask = AllLayers,
                                   QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

  // Layers a and b stop (or start again) colliding and triggering each other, from
  // now on; contacts between them end, as exits where they were triggers.
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);

  // Brings the simulation in step with transforms moved since the last physics step
  // (queries do this themselves).
  static void SyncTransforms();
};

}  // namespace engine
