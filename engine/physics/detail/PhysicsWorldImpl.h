// Private to engine/physics: the Bullet side of the physics world. Only this folder's
// .cpp files include it; Bullet's headers go no further.
//
// Every enabled collider has a proxy. A collider with no rigid body above it, and a
// trigger on a rigid body, has a collision object of its own (a trigger on a body is
// kinematic and follows its transform); the solid colliders of a rigid body are the
// children of that body's shape (the shape itself when there is one child placed at
// the body's origin). Contacts are kept per collider pair.
//
// The world's code, one concern a file: PhysicsWorld.cpp (construction, the step, the
// service), PhysicsWorldFilter.cpp (pair filtering, material combining),
// PhysicsWorldColliders.cpp, PhysicsWorldBodies.cpp, PhysicsWorldSync.cpp (transforms),
// PhysicsWorldSweep.cpp (swept moves), PhysicsWorldEvents.cpp, PhysicsWorldQueries.cpp;
// CapsuleBoxAlgorithm.cpp is the capsule-and-box contact the dispatcher is given.
#pragma once
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/detail/CapsuleBoxAlgorithm.h"

namespace engine {

class GameObject;
class PhysicMaterial;
class PhysicsWorld;
class Rigidbody;
class Transform;

// The running engine's world, made on first use; null when no engine runs (a tool
// that loads templates without a frame loop enables nothing into a world).
PhysicsWorld* RunningWorld();

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

// What a collision object's user indices say it is.
enum : int { kOwnObject = 1, kBodyObject = 2 };

// A collider pair as one sortable key: the lower proxy in the high half.
inline uint64_t PairKey(int a, int b) {
  const auto lo = static_cast<uint64_t>(std::min(a, b));
  const auto hi = static_cast<uint64_t>(std::max(a, b));
  return (lo << 32) | hi;
}
inline int KeyLow(uint64_t k) { return static_cast<int>(k >> 32); }
inline int KeyHigh(uint64_t k) { return static_cast<int>(k & 0xFFFFFFFFu); }

inline bool SamePose(const btTransform& a, const btTransform& b) {
  const btVector3 d = a.getOrigin() - b.getOrigin();
  if (d.length2() > btScalar(1e-10)) return false;
  const btQuaternion qa = a.getRotation(), qb = b.getRotation();
  return std::fabs(std::fabs(qa.dot(qb)) - btScalar(1)) < btScalar(1e-7);
}

// Bullet's callbacks for the friction and bounce of a contact, from the two objects'
// materials and combine modes.
btScalar CombinedFriction(const btCollisionObject* a, const btCollisionObject* b);
btScalar CombinedRestitution(const btCollisionObject* a, const btCollisionObject* b);

struct MeshData {
  std::vector<float> vertices;
  std::vector<int> triangles;
  std::unique_ptr<btTriangleIndexVertexArray> array;
};

// A transform the world watches: the colliders and the rigid body on it.
struct WatchedTransform {
  Transform* transform = nullptr;
  std::vector<int> proxies;
  int body = -1;
  bool queued = false;
};

struct ColliderProxy {
  Transform* transform = nullptr;
  GameObject* go = nullptr;
  uint64_t stamp = 0;  // the transform's change stamp when last synced
  uint32_t watch = 0;
  int layer = 0;
  int body = -1;  // rigid body it moves with (a solid child, or a trigger that follows it)
  btCollisionObject* object = nullptr;  // own object, null for a solid child of a body
  bool live = false;
  bool trigger = false;
  bool kinematicMesh = false;
  // Cold.
  Collider* collider = nullptr;
  btCollisionShape* shape = nullptr;
  std::unique_ptr<MeshData> mesh;
  Vector3 scale{1, 1, 1};
  btTransform local = btTransform::getIdentity();  // pose in the body's frame (solid children)
  uint32_t generation = 0;
};

struct BodyProxy {
  Transform* transform = nullptr;
  uint32_t watch = 0;
  GameObject* go = nullptr;
  Rigidbody* rb = nullptr;
  btRigidBody* body = nullptr;
  btDefaultMotionState* motion = nullptr;  // kinematic bodies: moved through it
  btCompoundShape* compound = nullptr;     // owned when the body has one
  std::vector<int> solids;                 // solid collider proxies, in shape child order
  btTransform offset = btTransform::getIdentity();  // the body's frame in its owner's (transform's) frame
  uint64_t stamp = 0;
  int layer = 0;
  uint32_t generation = 0;
  bool live = false;
  bool kinematic = false;
  bool hasOffset = false;
  bool inWorld = false;
  bool rebuilding = false;
  bool warnedLayers = false;
};

struct PairRecord {
  uint64_t key;  // low proxy << 32 | high proxy
  float distance;
  bool trigger;
  const btPersistentManifold* manifold;
};

enum class PhysicsEventKind : uint8_t { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };

struct PhysicsEvent {
  PhysicsEventKind kind;
  int a, b;
  uint32_t genA, genB;
  // Collision enter, as seen from a: points, normals from b towards a.
  int contactCount;
  std::array<Vector3, Collision::MAX_CONTACTS> points;
  std::array<Vector3, Collision::MAX_CONTACTS> normals;
  std::array<float, Collision::MAX_CONTACTS> separations;
  Vector3 impulse;
  Vector3 relativeVelocity;  // b relative to a
};

struct PhysicsWorldImpl;

struct PairFilter final : btOverlapFilterCallback {
  PhysicsWorldImpl* w = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// What the filters need to know of a collision object.
struct ObjectInfo {
  int layer = 0;
  int body = -1;
  bool dynamic = false;  // on a non-kinematic rigid body
  bool trigger = false;
  bool empty = false;    // a rigid body without solid colliders
};

struct PhysicsWorldImpl final : TransformWatcher {
  PhysicsWorldImpl();
  ~PhysicsWorldImpl();
  PhysicsWorldImpl(const PhysicsWorldImpl&) = delete;
  PhysicsWorldImpl& operator=(const PhysicsWorldImpl&) = delete;

  // Registration (colliders and bodies call these as they are enabled and disabled).
  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c);
  void ColliderShapeChanged(Collider* c);
  void ColliderReregister(Collider* c);
  void AddBody(Rigidbody* rb);
  void RemoveBody(Rigidbody* rb);
  void BodySettingsChanged(Rigidbody* rb, bool rebuild);
  void TeleportBody(int b);

  // The step.
  void Step(float dt);
  void SyncTransforms();
  void BuildEvents();
  void DeliverEvents();

  // Queries and settings.
  bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t mask, bool hitTriggers,
               RaycastHit* hit);
  int OverlapSphere(const Vector3& centre, float radius, uint32_t mask, bool hitTriggers);
  void SetIgnoreLayerCollision(int a, int b, bool ignore);
  bool Collides(int a, int b) const {
    return (collides[static_cast<size_t>(a)] >> static_cast<uint32_t>(b)) & 1u;
  }
  void SetGravity(const Vector3& g);

  // Helpers.
  ObjectInfo Describe(const btCollisionObject* o) const;
  bool PairAllowed(const ObjectInfo& a, const ObjectInfo& b) const;
  int Resolve(const btCollisionObject* o, int childIndex) const;
  int FindBody(GameObject* go) const;
  btTransform ColliderPose(const ColliderProxy& p) const;
  btTransform OwnerPose(const BodyProxy& b) const;  // the rigid body's transform
  btTransform BodyPose(const BodyProxy& b) const;   // Bullet's body frame
  btTransform RelativePose(const ColliderProxy& p, const BodyProxy& b) const;
  btCollisionShape* CreateShape(ColliderProxy& p);
  void CreateOwnObject(int idx);
  void RebuildBodyShape(int b);
  void RebuildColliderShape(int idx);
  // A new scale for a sphere or box resizes its shape where it stands (no new shape,
  // no new body shape); false when only a rebuild can follow the change.
  bool ResizeColliderShape(int idx);
  void ApplyBodySettings(int b);
  void ApplyMaterial(btCollisionObject* o, const Collider* c) const;
  void RefreshMaterials();
  void ReinsertObject(btCollisionObject* o);
  void ReinsertBody(int b);
  void PurgePairs(int proxy);
  // Wakes the bodies in contact with `o` (it is going away, or it moved).
  void WakeTouching(const btCollisionObject* o);
  void ApplyPending(float dt);
  // Where a dynamic body's move from `start` to `target` ends: short of the first solid
  // its shapes would run into.
  btTransform SweptTarget(const BodyProxy& b, const btTransform& start, btTransform target) const;
  // Adds to this step's pairs the triggers a moved body's solids passed through
  // between two steps without ending inside (a fast move skips a thin trigger).
  void AddSweptTriggerPairs();
  void SyncCollider(int proxy);
  void SyncBody(int body);
  void PlaceBody(BodyProxy& b);  // puts Bullet's body where its owner and offset say
  void OnTransformChanged(Transform* t, uint32_t tag) override;
  uint32_t Watch(Transform* t);
  void Unwatch(uint32_t tag);
  void RemoveUnallowedPairs();
  void WriteBack();
  Vector3 BodyVelocityAt(int proxy) const;

  // Bullet.
  CapsuleBoxAlgorithm::CreateFunc capsuleBox, boxCapsule;  // before the dispatcher that uses them
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world;
  PairFilter filter;
  btEmptyShape emptyShape;

  std::vector<ColliderProxy> colliders;
  uint64_t layerChanges = 0;  // GameObject::layerChanges() when layers were last looked at
  std::vector<WatchedTransform> watched;
  std::vector<uint32_t> freeWatched;
  std::vector<uint32_t> moved;  // watched transforms that may have moved since the last sync
  std::vector<int> freeColliders;
  std::vector<BodyProxy> bodies;
  std::vector<int> freeBodies;
  std::vector<int> liveBodies;
  int liveColliderCount = 0;

  std::array<uint32_t, 32> collides{};
  Vector3 gravity{0, -9.81f, 0};
  uint64_t materialStamp = 0;
  float lastDt = 0.02f;
  uint64_t steps = 0;

  // Contacts of the last step and this one, sorted by key; events of this step.
  std::vector<PairRecord> prevPairs, curPairs;
  std::vector<PhysicsEvent> events;
  // Bodies moved by MovePosition in this step, with Bullet's body frame before the move.
  struct SweptMove {
    int body;
    uint32_t generation;
    btTransform from;
  };
  std::vector<SweptMove> sweptMoves;
  std::vector<int> sweptHits;
  std::vector<int> queryScratch;
  bool delivering = false;
};

}  // namespace engine
