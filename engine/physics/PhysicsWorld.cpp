#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine {

namespace {

// Solids closer than this count as touching (a resting body sits a hair above or in
// the ground); triggers count only real overlap, or near misses would be entries.
constexpr float kContactOffset = 0.01f;
// How far short of a solid a swept MovePosition stops.
constexpr float kSweepSkin = 0.001f;
// Hits whose normal is within ~70 degrees of square to the move only graze: no stop
// (a body resting a few millimetres inside the road sees its normals tilt by 12° and more).
constexpr float kSweepGrazing = 0.35f;
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;

int CombinePriority(int mode) { return mode < 0 || mode > 3 ? 0 : mode; }

btScalar Combine(btScalar a, btScalar b, int modeA, int modeB) {
  const int mode = std::max(CombinePriority(modeA), CombinePriority(modeB));
  switch (static_cast<PhysicMaterialCombine>(mode)) {
    case PhysicMaterialCombine::Minimum: return std::min(a, b);
    case PhysicMaterialCombine::Multiply: return a * b;
    case PhysicMaterialCombine::Maximum: return std::max(a, b);
    case PhysicMaterialCombine::Average: break;
  }
  return (a + b) * btScalar(0.5);
}

// Combine modes live in the third user index: friction in bits 0-3, bounce in 4-7.
int FrictionMode(const btCollisionObject* o) { return o->getUserIndex3() < 0 ? 0 : (o->getUserIndex3() & 15); }
int BounceMode(const btCollisionObject* o) { return o->getUserIndex3() < 0 ? 0 : ((o->getUserIndex3() >> 4) & 15); }

btScalar CombinedFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return Combine(a->getFriction(), b->getFriction(), FrictionMode(a), FrictionMode(b));
}
btScalar CombinedRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return Combine(a->getRestitution(), b->getRestitution(), BounceMode(a), BounceMode(b));
}

uint64_t PairKey(int a, int b) {
  const auto lo = static_cast<uint64_t>(std::min(a, b));
  const auto hi = static_cast<uint64_t>(std::max(a, b));
  return (lo << 32) | hi;
}
int KeyLow(uint64_t k) { return static_cast<int>(k >> 32); }
int KeyHigh(uint64_t k) { return static_cast<int>(k & 0xFFFFFFFFu); }

// Bullet's damping multiplies velocity by (1 - d)^dt; drag here slows it by 1 / (1 + drag dt) per step.
btScalar DampingFor(float drag, float dt) {
  if (drag <= 0 || dt <= 0) return 0;
  const double perStep = 1.0 / (1.0 + static_cast<double>(drag) * dt);
  return static_cast<btScalar>(std::clamp(1.0 - std::pow(perStep, 1.0 / dt), 0.0, 1.0));
}

bool SamePose(const btTransform& a, const btTransform& b) {
  const btVector3 d = a.getOrigin() - b.getOrigin();
  if (d.length2() > btScalar(1e-10)) return false;
  const btQuaternion qa = a.getRotation(), qb = b.getRotation();
  return std::fabs(std::fabs(qa.dot(qb)) - btScalar(1)) < btScalar(1e-7);
}

template <class F>
void ForEachBehaviour(GameObject* go, F&& f) {
  // Index loop: a callback may add components.
  for (size_t k = 0; k < go->components().size(); ++k)
    if (auto* mb = dynamic_cast<MonoBehaviour*>(go->components()[k].get())) f(mb);
}

}  // namespace

// ---------------------------------------------------------------------------
// Filters

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
  return w->PairAllowed(w->Describe(a), w->Describe(b));
}

ObjectInfo PhysicsWorldImpl::Describe(const btCollisionObject* o) const {
  ObjectInfo info;
  const int i = o->getUserIndex();
  if (o->getUserIndex2() == kOwnObject) {
    const ColliderProxy& p = colliders[static_cast<size_t>(i)];
    info.layer = p.layer;
    info.body = p.body;
    info.trigger = p.trigger;
    info.dynamic = p.body >= 0 && !bodies[static_cast<size_t>(p.body)].kinematic;
  } else if (o->getUserIndex2() == kBodyObject) {
    const BodyProxy& bp = bodies[static_cast<size_t>(i)];
    info.layer = bp.layer;
    info.body = i;
    info.dynamic = !bp.kinematic;
    info.empty = bp.solids.empty();
  } else {
    info.empty = true;  // a query object: never paired
  }
  return info;
}

bool PhysicsWorldImpl::PairAllowed(const ObjectInfo& a, const ObjectInfo& b) const {
  if (a.empty || b.empty) return false;
  if (a.body < 0 && b.body < 0) return false;  // two static colliders never meet
  if (a.body >= 0 && a.body == b.body) return false;
  if (!Collides(a.layer, b.layer)) return false;
  if (!a.trigger && !b.trigger && !a.dynamic && !b.dynamic) return false;  // nothing to push
  return true;
}

int PhysicsWorldImpl::Resolve(const btCollisionObject* o, int childIndex) const {
  const int i = o->getUserIndex();
  if (o->getUserIndex2() == kOwnObject) return i;
  if (o->getUserIndex2() != kBodyObject) return -1;
  const BodyProxy& b = bodies[static_cast<size_t>(i)];
  if (b.solids.empty()) return -1;
  if (b.compound && childIndex >= 0 && childIndex < static_cast<int>(b.solids.size()))
    return b.solids[static_cast<size_t>(childIndex)];
  return b.solids[0];
}

// ---------------------------------------------------------------------------
// Construction

PhysicsWorldImpl::PhysicsWorldImpl()
    : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
  filter.w = this;
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  // Static colliders only move when their transform does; those are updated one by one.
  world.setForceUpdateAllAabbs(false);
  gCalculateCombinedFrictionCallback = &CombinedFriction;
  gCalculateCombinedRestitutionCallback = &CombinedRestitution;
  const ProjectSettings& s = ProjectSettings::Get();
  collides = s.collides;
  gravity = s.gravity;
  world.setGravity(ToBt(gravity));
  colliders.reserve(512);
  bodies.reserve(64);
  liveBodies.reserve(64);
  prevPairs.reserve(512);
  curPairs.reserve(512);
  events.reserve(256);
  queryScratch.reserve(64);
  watched.reserve(512);
  moved.reserve(512);
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
  for (auto& p : colliders) {
    if (!p.live) continue;
    if (p.object) {
      world.removeCollisionObject(p.object);
      delete p.object;
    }
    if (p.collider) {
      p.collider->_world = nullptr;
      p.collider->_proxy = -1;
    }
  }
  for (auto& b : bodies) {
    if (!b.live) continue;
    if (b.inWorld) world.removeRigidBody(b.body);
    delete b.body;
    delete b.motion;
    delete b.compound;
    if (b.rb) {
      b.rb->_world = nullptr;
      b.rb->_body = -1;
    }
  }
  for (auto& p : colliders)
    if (p.live) delete p.shape;
  for (auto& w : watched)
    if (w.transform && w.transform->watcher() == this) w.transform->SetWatcher(nullptr);
}

// ---------------------------------------------------------------------------
// Watching transforms

uint32_t PhysicsWorldImpl::Watch(Transform* t) {
  if (t->watcher() == this) return t->watchTag();
  if (t->watcher()) Debug::LogWarning("[Physics] " + t->gameObject()->name + " was watched by another system; physics takes it over");
  uint32_t tag;
  if (!freeWatched.empty()) {
    tag = freeWatched.back();
    freeWatched.pop_back();
  } else {
    tag = static_cast<uint32_t>(watched.size());
    watched.emplace_back();
  }
  WatchedTransform& w = watched[tag];
  w.transform = t;
  w.proxies.clear();
  w.body = -1;
  w.queued = false;
  t->SetWatcher(this, tag);
  (void)t->localToWorldMatrix();  // read it, so its next change is heard
  return tag;
}

void PhysicsWorldImpl::Unwatch(uint32_t tag) {
  WatchedTransform& w = watched[tag];
  if (!w.transform || !w.proxies.empty() || w.body >= 0) return;
  if (w.transform->watcher() == this) w.transform->SetWatcher(nullptr);
  w.transform = nullptr;
  freeWatched.push_back(tag);
}

void PhysicsWorldImpl::OnTransformChanged(Transform*, uint32_t tag) {
  WatchedTransform& w = watched[tag];
  if (w.queued) return;
  w.queued = true;
  moved.push_back(tag);
}

// ---------------------------------------------------------------------------
// Poses and shapes

btTransform PhysicsWorldImpl::ColliderPose(const ColliderProxy& p) const {
  const ColliderShape d = p.collider->shape();
  const Vector3 pos = p.transform->TransformPoint(d.kind == ColliderShapeKind::Mesh ? Vec3::zero : d.center);
  return btTransform(ToBt(p.transform->rotation()), ToBt(pos));
}

btTransform PhysicsWorldImpl::OwnerPose(const BodyProxy& b) const {
  return btTransform(ToBt(b.transform->rotation()), ToBt(b.transform->position()));
}

btTransform PhysicsWorldImpl::BodyPose(const BodyProxy& b) const { return OwnerPose(b) * b.offset; }

btTransform PhysicsWorldImpl::RelativePose(const ColliderProxy& p, const BodyProxy& b) const {
  return OwnerPose(b).inverse() * ColliderPose(p);
}

btCollisionShape* PhysicsWorldImpl::CreateShape(ColliderProxy& p) {
  const ColliderShape d = p.collider->shape();
  const Vector3 s = glm::abs(p.scale);
  constexpr float kMin = 1e-4f;
  switch (d.kind) {
    case ColliderShapeKind::Box: {
      const Vector3 he = glm::max(glm::abs(d.size * s) * 0.5f, Vector3(kMin));
      auto* box = new btBoxShape(ToBt(he));
      box->setMargin(std::min(btScalar(0.04), btScalar(0.2) * std::min({he.x, he.y, he.z})));
      return box;
    }
    case ColliderShapeKind::Sphere:
      return new btSphereShape(std::max(kMin, std::fabs(d.radius) * std::max({s.x, s.y, s.z})));
    case ColliderShapeKind::Capsule: {
      const int axis = d.direction < 0 || d.direction > 2 ? 1 : d.direction;
      const float other = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      const float r = std::max(kMin, std::fabs(d.radius) * other);
      const float cylinder = std::max(0.0f, std::fabs(d.height) * s[axis] - 2.0f * r);
      if (axis == 0) return new btCapsuleShapeX(r, cylinder);
      if (axis == 2) return new btCapsuleShapeZ(r, cylinder);
      return new btCapsuleShape(r, cylinder);
    }
    case ColliderShapeKind::Mesh: {
      const auto* verts = d.vertices;
      const auto* tris = d.triangles;
      const std::string& who = p.go->name;
      if (!verts || !tris || tris->empty()) return nullptr;  // no mesh yet
      if (tris->size() % 3 != 0) {
        Debug::LogWarning("[Physics] mesh collider on " + who + " has a broken triangle list; it collides with nothing");
        return nullptr;
      }
      for (int i : *tris)
        if (i < 0 || static_cast<size_t>(i) >= verts->size()) {
          Debug::LogWarning("[Physics] mesh collider on " + who + " has a triangle index out of range; it collides with nothing");
          return nullptr;
        }
      auto mesh = std::make_unique<MeshData>();
      mesh->vertices.reserve(verts->size() * 3);
      for (const Vector3& v : *verts) {
        const Vector3 sv = v * p.scale;  // signed: a mirrored object mirrors its mesh
        mesh->vertices.insert(mesh->vertices.end(), {sv.x, sv.y, sv.z});
      }
      mesh->triangles = *tris;
      mesh->array = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(mesh->triangles.size() / 3), mesh->triangles.data(), static_cast<int>(3 * sizeof(int)),
          static_cast<int>(verts->size()), mesh->vertices.data(), static_cast<int>(3 * sizeof(float)));
      auto* shape = new btBvhTriangleMeshShape(mesh->array.get(), true);
      p.mesh = std::move(mesh);
      return shape;
    }
  }
  return nullptr;
}

void PhysicsWorldImpl::ApplyMaterial(btCollisionObject* o, const Collider* c) const {
  const PhysicMaterial* m = c ? c->sharedMaterial() : nullptr;
  o->setFriction(m ? m->dynamicFriction() : 0.6f);
  o->setRestitution(m ? m->bounciness() : 0.0f);
  const int f = m ? static_cast<int>(m->frictionCombine()) : 0;
  const int b = m ? static_cast<int>(m->bounceCombine()) : 0;
  o->setUserIndex3(f | (b << 4));
}

void PhysicsWorldImpl::RefreshMaterials() {
  for (auto& p : colliders)
    if (p.live && p.object) ApplyMaterial(p.object, p.collider);
  for (int bi : liveBodies) {
    BodyProxy& b = bodies[static_cast<size_t>(bi)];
    ApplyMaterial(b.body, b.solids.empty() ? nullptr : colliders[static_cast<size_t>(b.solids[0])].collider);
  }
}

void PhysicsWorldImpl::CreateOwnObject(int idx) {
  ColliderProxy& p = colliders[static_cast<size_t>(idx)];
  if (!p.shape) return;
  auto* o = new btCollisionObject();
  o->setCollisionShape(p.shape);
  o->setWorldTransform(ColliderPose(p));
  o->setUserIndex(idx);
  o->setUserIndex2(kOwnObject);
  int flags = p.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
  if (p.body >= 0) {
    // A trigger riding on a rigid body: moved with its transform every step.
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    o->setActivationState(DISABLE_DEACTIVATION);
  } else {
    flags |= btCollisionObject::CF_STATIC_OBJECT;
    o->setActivationState(ISLAND_SLEEPING);
  }
  o->setCollisionFlags(flags);
  ApplyMaterial(o, p.collider);
  p.object = o;
  world.addCollisionObject(o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
}

void PhysicsWorldImpl::ReinsertObject(btCollisionObject* o) {
  // Removing and adding again drops its pairs and finds the ones the filter now allows.
  const int group = o->getBroadphaseHandle()->m_collisionFilterGroup;
  const int mask = o->getBroadphaseHandle()->m_collisionFilterMask;
  world.removeCollisionObject(o);
  world.addCollisionObject(o, group, mask);
}

void PhysicsWorldImpl::ReinsertBody(int bi) {
  BodyProxy& b = bodies[static_cast<size_t>(bi)];
  if (!b.inWorld) return;
  world.removeRigidBody(b.body);
  world.addRigidBody(b.body);
  if (!b.kinematic && !b.rb->_useGravity) b.body->setGravity(btVector3(0, 0, 0));
}

// ---------------------------------------------------------------------------
// Colliders

int PhysicsWorldImpl::FindBody(GameObject* go) const {
  for (GameObject* g = go; g; g = g->parentObject()) {
    if (auto* rb = g->GetComponent<Rigidbody>(); rb && rb->_body >= 0 && &rb->_world->impl() == this) return rb->_body;
  }
  return -1;
}

void PhysicsWorldImpl::AddCollider(Collider* c) {
  int idx;
  if (!freeColliders.empty()) {
    idx = freeColliders.back();
    freeColliders.pop_back();
  } else {
    idx = static_cast<int>(colliders.size());
    colliders.emplace_back();
    // Room to free every slot: removing a collider mid-run never grows the list.
    freeColliders.reserve(colliders.capacity());
  }
  ColliderProxy& p = colliders[static_cast<size_t>(idx)];
  p.collider = c;
  p.transform = c->transform();
  p.go = c->gameObject();
  p.layer = p.go->layer();
  p.watch = Watch(p.transform);
  watched[p.watch].proxies.push_back(idx);
  p.scale = p.transform->lossyScale();
  p.trigger = c->isTrigger();
  p.live = true;
  p.body = -1;
  p.object = nullptr;
  p.local = btTransform::getIdentity();
  ++p.generation;
  ++liveColliderCount;
  c->_proxy = idx;

  int body = FindBody(p.go);
  const bool isMesh = c->shape().kind == ColliderShapeKind::Mesh;
  if (body >= 0 && isMesh && !bodies[static_cast<size_t>(body)].kinematic && !p.trigger) {
    Debug::LogWarning("[Physics] mesh collider on " + p.go->name +
                      " cannot move with a non-kinematic rigid body; it stays a static collider");
    body = -1;
  }
  p.body = body;
  p.stamp = p.transform->changeStamp();
  p.shape = CreateShape(p);
  if (body >= 0 && !p.trigger) {
    if (p.shape) {
      bodies[static_cast<size_t>(body)].solids.push_back(idx);
      RebuildBodyShape(body);
    }
  } else {
    p.body = body;
    CreateOwnObject(idx);
  }
}

void PhysicsWorldImpl::PurgePairs(int proxy) {
  auto touches = [proxy](const PairRecord& r) { return KeyLow(r.key) == proxy || KeyHigh(r.key) == proxy; };
  prevPairs.erase(std::remove_if(prevPairs.begin(), prevPairs.end(), touches), prevPairs.end());
}

void PhysicsWorldImpl::WakeTouching(const btCollisionObject* o) {
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    if (m->getBody0() == o) const_cast<btCollisionObject*>(m->getBody1())->activate(true);
    else if (m->getBody1() == o) const_cast<btCollisionObject*>(m->getBody0())->activate(true);
  }
}

void PhysicsWorldImpl::RemoveCollider(Collider* c) {
  const int idx = c->_proxy;
  if (idx < 0 || static_cast<size_t>(idx) >= colliders.size()) return;
  ColliderProxy& p = colliders[static_cast<size_t>(idx)];
  if (!p.live || p.collider != c) return;
  PurgePairs(idx);
  if (p.object) {
    // What rested on it must not stay asleep in the air.
    WakeTouching(p.object);
    world.removeCollisionObject(p.object);
    delete p.object;
    p.object = nullptr;
  } else if (p.body >= 0) {
    BodyProxy& owner = bodies[static_cast<size_t>(p.body)];
    if (owner.inWorld) {
      WakeTouching(owner.body);
      owner.body->activate(true);
    }
    auto& solids = bodies[static_cast<size_t>(p.body)].solids;
    const auto it = std::find(solids.begin(), solids.end(), idx);
    if (it != solids.end()) {
      solids.erase(it);
      if (owner.go && owner.go->isDestroyed()) {
        // The body goes with it: out of the world now, rather than rebuilt and put
        // back for the rest of the frame (no pairs, no proxies made on the way out).
        if (owner.inWorld) {
          world.removeRigidBody(owner.body);
          owner.inWorld = false;
        }
        owner.body->setCollisionShape(&emptyShape);
        delete owner.compound;
        owner.compound = nullptr;
      } else {
        RebuildBodyShape(p.body);  // before the shape goes: the old compound points at it
      }
    }
  }
  delete p.shape;
  p.shape = nullptr;
  p.mesh.reset();
  {
    auto& list = watched[p.watch].proxies;
    list.erase(std::remove(list.begin(), list.end(), idx), list.end());
    Unwatch(p.watch);
  }
  p.live = false;
  p.collider = nullptr;
  p.transform = nullptr;
  p.go = nullptr;
  p.body = -1;
  ++p.generation;
  --liveColliderCount;
  freeColliders.push_back(idx);
  c->_proxy = -1;
}

void PhysicsWorldImpl::ColliderReregister(Collider* c) {
  RemoveCollider(c);
  AddCollider(c);
}

void PhysicsWorldImpl::RebuildColliderShape(int idx) {
  ColliderProxy& p = colliders[static_cast<size_t>(idx)];
  btCollisionShape* old = p.shape;
  std::unique_ptr<MeshData> oldMesh = std::move(p.mesh);
  p.shape = CreateShape(p);
  if (p.object) {
    WakeTouching(p.object);
    if (p.shape) {
      p.object->setCollisionShape(p.shape);
      p.object->setWorldTransform(ColliderPose(p));
      ReinsertObject(p.object);
    } else {
      PurgePairs(idx);
      world.removeCollisionObject(p.object);
      delete p.object;
      p.object = nullptr;
    }
  } else if (p.body >= 0) {
    auto& solids = bodies[static_cast<size_t>(p.body)].solids;
    const auto it = std::find(solids.begin(), solids.end(), idx);
    if (p.shape && it == solids.end()) solids.push_back(idx);
    if (!p.shape && it != solids.end()) solids.erase(it);
    RebuildBodyShape(p.body);
  } else if (p.shape) {
    CreateOwnObject(idx);
  }
  delete old;
}

bool PhysicsWorldImpl::ResizeBoxInPlace(int idx) {
  // A box that only changes scale (a shrinking piece of debris, a stretched phone
  // case) keeps its shape object: no new shape, no new pairs, nothing allocated.
  ColliderProxy& p = colliders[static_cast<size_t>(idx)];
  if (!p.shape || p.mesh || p.collider->shape().kind != ColliderShapeKind::Box) return false;
  BodyProxy* b = nullptr;
  if (p.body >= 0) {
    b = &bodies[static_cast<size_t>(p.body)];
    if (b->compound || b->solids.size() != 1 || b->solids[0] != idx) return false;
  } else if (!p.object) {
    return false;
  }
  auto* box = static_cast<btBoxShape*>(p.shape);
  const Vector3 he = glm::max(glm::abs(p.collider->shape().size * glm::abs(p.scale)) * 0.5f, Vector3(1e-4f));
  const btScalar old = box->getMargin();
  box->setImplicitShapeDimensions(ToBt(he) - btVector3(old, old, old));
  box->setMargin(std::min(btScalar(0.04), btScalar(0.2) * std::min({he.x, he.y, he.z})));
  if (p.object) {
    p.object->setWorldTransform(ColliderPose(p));
    world.updateSingleAabb(p.object);
    WakeTouching(p.object);
    return true;
  }
  if (!b->kinematic) {
    btVector3 inertia(0, 0, 0);
    const btScalar mass = std::max(b->rb->_mass, 1e-7f);
    box->calculateLocalInertia(mass, inertia);
    b->body->setMassProps(mass, inertia);
    b->body->updateInertiaTensor();
    b->body->activate(true);
  }
  if (b->inWorld) world.updateSingleAabb(b->body);
  return true;
}

void PhysicsWorldImpl::ColliderShapeChanged(Collider* c) {
  if (c->_proxy < 0) return;
  RebuildColliderShape(c->_proxy);
}

// ---------------------------------------------------------------------------
// Bodies

void PhysicsWorldImpl::AddBody(Rigidbody* rb) {
  int idx;
  if (!freeBodies.empty()) {
    idx = freeBodies.back();
    freeBodies.pop_back();
  } else {
    idx = static_cast<int>(bodies.size());
    bodies.emplace_back();
    freeBodies.reserve(bodies.capacity());
  }
  BodyProxy& b = bodies[static_cast<size_t>(idx)];
  b.rb = rb;
  b.transform = rb->transform();
  b.go = rb->gameObject();
  b.watch = Watch(b.transform);
  watched[b.watch].body = idx;
  b.stamp = b.transform->changeStamp();
  b.layer = b.go->layer();
  b.kinematic = rb->_isKinematic;
  b.live = true;
  b.inWorld = false;
  b.warnedLayers = false;
  b.solids.clear();
  ++b.generation;
  btRigidBody::btRigidBodyConstructionInfo info(rb->_isKinematic ? 0 : rb->_mass, nullptr, &emptyShape);
  info.m_startWorldTransform = BodyPose(b);
  info.m_friction = 0.6f;
  b.body = new btRigidBody(info);
  b.body->setUserIndex(idx);
  b.body->setUserIndex2(kBodyObject);
  b.body->setSleepingThresholds(kSleepLinear, kSleepAngular);
  rb->_body = idx;
  liveBodies.push_back(idx);
  ApplyBodySettings(idx);
  if (!b.kinematic) {
    b.body->setLinearVelocity(ToBt(rb->_velocity));
    b.body->setAngularVelocity(ToBt(rb->_angularVelocity));
  }

  // Colliders already registered on this object or below it now move with this body.
  std::vector<Collider*> own;
  b.go->GetComponentsInChildren(own, false);
  bool adopted = false;
  for (Collider* c : own) {
    if (c->_proxy < 0 || FindBody(c->gameObject()) != idx) continue;
    RemoveCollider(c);
    AddCollider(c);
    adopted = true;
  }
  if (!adopted || !bodies[static_cast<size_t>(idx)].inWorld) RebuildBodyShape(idx);
}

void PhysicsWorldImpl::ApplyBodySettings(int bi) {
  BodyProxy& b = bodies[static_cast<size_t>(bi)];
  Rigidbody* rb = b.rb;
  btRigidBody* body = b.body;
  b.kinematic = rb->_isKinematic;
  int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (b.kinematic) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body->setCollisionFlags(flags);
    if (!b.motion) b.motion = new btDefaultMotionState(BodyPose(b));
    body->setMotionState(b.motion);
    body->setMassProps(0, btVector3(0, 0, 0));
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    body->setCollisionFlags(flags);
    body->setMotionState(nullptr);
    delete b.motion;
    b.motion = nullptr;
    btVector3 inertia(0, 0, 0);
    const btScalar mass = std::max(rb->_mass, 1e-7f);
    if (body->getCollisionShape() != &emptyShape) body->getCollisionShape()->calculateLocalInertia(mass, inertia);
    body->setMassProps(mass, inertia);
    body->updateInertiaTensor();
    if (body->getActivationState() == DISABLE_DEACTIVATION) body->forceActivationState(ACTIVE_TAG);
    body->setDamping(DampingFor(rb->_drag, lastDt), DampingFor(rb->_angularDrag, lastDt));
    const int c = static_cast<int>(rb->_constraints);
    body->setLinearFactor(btVector3((c & 2) ? 0 : 1, (c & 4) ? 0 : 1, (c & 8) ? 0 : 1));
    const btVector3 angular((c & 16) ? 0 : 1, (c & 32) ? 0 : 1, (c & 64) ? 0 : 1);
    body->setAngularFactor(angular);
    // Bullet turns a body by its angular velocity whatever the factor: a locked axis stops now.
    body->setAngularVelocity(body->getAngularVelocity() * angular);
    if (rb->_useGravity) {
      body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      body->setGravity(ToBt(gravity));
    } else {
      body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      body->setGravity(btVector3(0, 0, 0));
    }
  }
}

void PhysicsWorldImpl::RebuildBodyShape(int bi) {
  BodyProxy& b = bodies[static_cast<size_t>(bi)];
  if (b.rebuilding) return;
  if (b.inWorld) {
    world.removeRigidBody(b.body);
    b.inWorld = false;
  }
  btCompoundShape* oldCompound = b.compound;
  b.compound = nullptr;
  btCollisionShape* shape = &emptyShape;
  for (int s : b.solids) {
    ColliderProxy& p = colliders[static_cast<size_t>(s)];
    p.local = RelativePose(p, b);
    p.stamp = p.transform->changeStamp();
  }
  b.offset = btTransform::getIdentity();
  b.hasOffset = false;
  if (b.solids.size() == 1) {
    // One solid: the body's frame sits on it, so it turns about its own centre.
    shape = colliders[static_cast<size_t>(b.solids[0])].shape;
    b.offset = colliders[static_cast<size_t>(b.solids[0])].local;
    b.hasOffset = !SamePose(b.offset, btTransform::getIdentity());
    if (!b.hasOffset) b.offset = btTransform::getIdentity();
  } else if (!b.solids.empty()) {
    b.compound = new btCompoundShape(true, static_cast<int>(b.solids.size()));
    for (int s : b.solids) b.compound->addChildShape(colliders[static_cast<size_t>(s)].local, colliders[static_cast<size_t>(s)].shape);
    shape = b.compound;
  }
  b.body->setCollisionShape(shape);
  delete oldCompound;
  b.layer = b.solids.empty() ? b.go->layer() : colliders[static_cast<size_t>(b.solids[0])].layer;
  if (!b.warnedLayers)
    for (int s : b.solids)
      if (colliders[static_cast<size_t>(s)].layer != b.layer) {
        b.warnedLayers = true;
        Debug::LogWarning("[Physics] colliders of the rigid body " + b.go->name +
                          " lie on different layers; the body collides on the layer of its first collider");
        break;
      }
  ApplyMaterial(b.body, b.solids.empty() ? nullptr : colliders[static_cast<size_t>(b.solids[0])].collider);
  ApplyBodySettings(bi);
  b.body->setWorldTransform(BodyPose(b));
  b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
  if (b.motion) b.motion->setWorldTransform(b.body->getWorldTransform());
  world.addRigidBody(b.body);
  if (!b.kinematic && !b.rb->_useGravity) b.body->setGravity(btVector3(0, 0, 0));
  b.inWorld = true;
  b.stamp = b.transform->changeStamp();
  if (!b.kinematic) b.body->activate(true);
}

void PhysicsWorldImpl::RemoveBody(Rigidbody* rb) {
  const int bi = rb->_body;
  if (bi < 0 || static_cast<size_t>(bi) >= bodies.size()) return;
  BodyProxy& b = bodies[static_cast<size_t>(bi)];
  if (!b.live || b.rb != rb) return;
  if (!b.kinematic) {
    rb->_velocity = FromBt(b.body->getLinearVelocity());
    rb->_angularVelocity = FromBt(b.body->getAngularVelocity());
  }
  rb->_body = -1;
  // Its colliders leave with it, and those still switched on come back as static
  // colliders (or with a rigid body further up).
  std::vector<Collider*> rehome;
  for (auto& p : colliders)
    if (p.live && p.body == bi) rehome.push_back(p.collider);
  if (b.inWorld) world.removeRigidBody(b.body);
  b.inWorld = false;
  b.rebuilding = true;
  for (Collider* c : rehome) RemoveCollider(c);
  b.rebuilding = false;
  delete b.body;
  delete b.motion;
  delete b.compound;
  b.body = nullptr;
  b.motion = nullptr;
  b.compound = nullptr;
  b.solids.clear();
  watched[b.watch].body = -1;
  Unwatch(b.watch);
  b.live = false;
  b.inWorld = false;
  b.rb = nullptr;
  ++b.generation;
  liveBodies.erase(std::remove(liveBodies.begin(), liveBodies.end(), bi), liveBodies.end());
  freeBodies.push_back(bi);
  for (Collider* c : rehome)
    if (c->isActiveAndEnabled()) AddCollider(c);
}

void PhysicsWorldImpl::BodySettingsChanged(Rigidbody* rb, bool rebuild) {
  if (rb->_body < 0) return;
  if (rebuild) {
    // Kinematic and dynamic bodies pair differently: start the pairs afresh.
    RebuildBodyShape(rb->_body);
  } else {
    ApplyBodySettings(rb->_body);
  }
}

void PhysicsWorldImpl::TeleportBody(int bi) {
  BodyProxy& b = bodies[static_cast<size_t>(bi)];
  const btTransform pose = BodyPose(b);
  b.stamp = b.transform->changeStamp();
  b.body->setWorldTransform(pose);
  if (b.kinematic) {
    b.motion->setWorldTransform(pose);
  } else {
    b.body->setInterpolationWorldTransform(pose);
    b.body->activate(true);
  }
  if (b.inWorld) world.updateSingleAabb(b.body);
}

void PhysicsWorldImpl::SetGravity(const Vector3& g) {
  gravity = g;
  world.setGravity(ToBt(g));
  for (int bi : liveBodies) {
    BodyProxy& b = bodies[static_cast<size_t>(bi)];
    if (!b.kinematic && b.rb->_useGravity) {
      b.body->setGravity(ToBt(g));
      b.body->activate(true);
    }
  }
}

// ---------------------------------------------------------------------------
// The step

void PhysicsWorldImpl::ApplyPending(float dt) {
  for (int bi : liveBodies) {
    BodyProxy& b = bodies[static_cast<size_t>(bi)];
    Rigidbody* rb = b.rb;
    if (rb->_hasPending) {
      rb->_hasPending = false;
      if (!b.kinematic) {
        btRigidBody* body = b.body;
        body->setLinearVelocity(body->getLinearVelocity() + ToBt(rb->_pendingVelocityChange) * body->getLinearFactor());
        body->setAngularVelocity(body->getAngularVelocity() + ToBt(rb->_pendingAngularChange) * body->getAngularFactor());
        body->applyCentralForce(ToBt(rb->_pendingForce));
        body->applyTorque(ToBt(rb->_pendingTorque));
        body->activate(true);
      }
      rb->_pendingForce = rb->_pendingVelocityChange = rb->_pendingTorque = rb->_pendingAngularChange = Vec3::zero;
    }
    if (!rb->_hasMove && !rb->_hasMoveRotation) continue;
    const bool userMoved = b.transform->changeStamp() != b.stamp;
    // Moves are asked for the owner's transform; the body's frame may sit off it.
    const btTransform start = userMoved ? OwnerPose(b) : b.body->getWorldTransform() * b.offset.inverse();
    btTransform target = start;
    if (rb->_hasMove) target.setOrigin(ToBt(rb->_moveTarget));
    if (rb->_hasMoveRotation) target.setRotation(ToBt(glm::normalize(rb->_moveRotationTarget)));
    rb->_hasMove = rb->_hasMoveRotation = false;
    if (!b.kinematic) {
      // Sweep the body's solids along the move and stop at the first one it runs into.
      const btVector3 delta = target.getOrigin() - start.getOrigin();
      const btScalar length = delta.length();
      if (length > btScalar(1e-6)) {
        btScalar best = 1;
        struct Sweep final : btCollisionWorld::ClosestConvexResultCallback {
          const PhysicsWorldImpl* w;
          ObjectInfo self;
          btVector3 dir;
          Sweep(const PhysicsWorldImpl* w_, const ObjectInfo& s, const btVector3& a, const btVector3& b_, const btVector3& d)
              : ClosestConvexResultCallback(a, b_), w(w_), self(s), dir(d) {}
          bool needsCollision(btBroadphaseProxy* proxy) const override {
            const ObjectInfo o = w->Describe(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            if (o.trigger || o.empty || (o.body >= 0 && o.body == self.body)) return false;
            return w->Collides(self.layer, o.layer);
          }
          btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                                   : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            // Sliding along (within a grazing angle: a body resting on the road sits a hair
            // inside it, and the contact normals it reports tilt a little) or moving away.
            if (n.dot(dir) > -kSweepGrazing * dir.length()) return m_closestHitFraction;
            return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
          }
        };
        const ObjectInfo self = Describe(b.body);
        auto sweepChild = [&](const btCollisionShape* shape, const btTransform& local) {
          if (!shape->isConvex()) return;
          const btTransform from = start * b.offset * local;
          const btTransform to = target * b.offset * local;
          Sweep cb(this, self, from.getOrigin(), to.getOrigin(), delta);
          world.convexSweepTest(static_cast<const btConvexShape*>(shape), from, to, cb);
          if (cb.hasHit()) best = std::min(best, cb.m_closestHitFraction);
        };
        if (b.compound) {
          for (int i = 0; i < b.compound->getNumChildShapes(); ++i)
            sweepChild(b.compound->getChildShape(i), b.compound->getChildTransform(i));
        } else if (b.body->getCollisionShape() != &emptyShape) {
          sweepChild(b.body->getCollisionShape(), btTransform::getIdentity());
        }
        if (best < 1) {
          const btScalar travel = std::max(btScalar(0), best * length - kSweepSkin);
          target.setOrigin(start.getOrigin() + delta * (travel / length));
        }
      }
    }
    // The transform takes the new pose; the sync below moves the body there (a
    // kinematic one through its motion state, so it pushes what it meets).
    b.transform->SetPositionAndRotation(FromBt(target.getOrigin()), FromBt(target.getRotation()));
    (void)dt;
  }
}

void PhysicsWorldImpl::SyncBody(int bi) {
  BodyProxy& b = bodies[static_cast<size_t>(bi)];
  const uint64_t st = b.transform->changeStamp();
  if (st == b.stamp) return;
  b.stamp = st;
  PlaceBody(b);
}

void PhysicsWorldImpl::PlaceBody(BodyProxy& b) {
  const btTransform pose = BodyPose(b);
  if (b.kinematic) {
    b.motion->setWorldTransform(pose);
    b.body->setWorldTransform(pose);
  } else {
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    b.body->activate(true);
  }
  if (b.inWorld) world.updateSingleAabb(b.body);
}

void PhysicsWorldImpl::SyncTransforms() {
  // Moves: only the watched transforms that told us they may have moved.
  for (size_t k = 0; k < moved.size(); ++k) {
    WatchedTransform& w = watched[moved[k]];
    w.queued = false;
    if (!w.transform) continue;
    (void)w.transform->localToWorldMatrix();  // read it, so its next change is heard
    if (w.body >= 0) SyncBody(w.body);
    for (size_t i = 0; i < w.proxies.size(); ++i) SyncCollider(w.proxies[i]);
  }
  moved.clear();
  // Layers: every collider whose object changed layer since the last look is moved to
  // its new layer's pairs (changes are rare; none costs one comparison).
  if (layerChanges != GameObject::layerChanges()) {
    layerChanges = GameObject::layerChanges();
    for (size_t i = 0; i < colliders.size(); ++i) {
      const ColliderProxy& p = colliders[i];
      if (p.live && p.go->layer() != p.layer) SyncCollider(static_cast<int>(i));
    }
  }
}

void PhysicsWorldImpl::RemoveUnallowedPairs() {
  struct Remover final : btOverlapCallback {
    const PairFilter* f;
    bool processOverlap(btBroadphasePair& pair) override { return !f->needBroadphaseCollision(pair.m_pProxy0, pair.m_pProxy1); }
  } remover;
  remover.f = &filter;
  broadphase.getOverlappingPairCache()->processAllOverlappingPairs(&remover, &dispatcher);
}

void PhysicsWorldImpl::SyncCollider(int idx) {
  ColliderProxy& p = colliders[static_cast<size_t>(idx)];
  const uint64_t st = p.transform->changeStamp();
  const int layer = p.go->layer();
  if (st != p.stamp) {
    p.stamp = st;
    const Vector3 scale = p.transform->lossyScale();
    if (scale != p.scale) {
      p.scale = scale;
      if (!ResizeBoxInPlace(idx)) RebuildColliderShape(idx);
    } else if (p.object) {
      p.object->setWorldTransform(ColliderPose(p));
      world.updateSingleAabb(p.object);
      if (p.body < 0) WakeTouching(p.object);
    } else if (p.body >= 0 && p.shape) {
      BodyProxy& b = bodies[static_cast<size_t>(p.body)];
      const btTransform local = RelativePose(p, b);
      if (!SamePose(local, p.local)) {
        if (b.compound) {
          p.local = local;
          const auto it = std::find(b.solids.begin(), b.solids.end(), idx);
          b.compound->updateChildTransform(static_cast<int>(it - b.solids.begin()), local, true);
          if (b.inWorld) world.updateSingleAabb(b.body);
        } else {
          // One solid: the body's frame sits on it and moves with it (an animated
          // part under a kinematic body), with no rebuild and its pairs kept.
          p.local = local;
          b.hasOffset = !SamePose(local, btTransform::getIdentity());
          b.offset = b.hasOffset ? local : btTransform::getIdentity();
          PlaceBody(b);
        }
      }
    }
  }
  if (layer != p.layer) {
    p.layer = layer;
    if (p.object) {
      ReinsertObject(p.object);
    } else if (p.body >= 0) {
      BodyProxy& b = bodies[static_cast<size_t>(p.body)];
      if (!b.solids.empty() && b.solids[0] == idx) {
        b.layer = layer;
        ReinsertBody(p.body);
      }
    }
  }
}

void PhysicsWorldImpl::WriteBack() {
  for (int bi : liveBodies) {
    BodyProxy& b = bodies[static_cast<size_t>(bi)];
    if (b.kinematic || !b.body->isActive()) continue;
    const btTransform t = b.hasOffset ? b.body->getWorldTransform() * b.offset.inverse() : b.body->getWorldTransform();
    // A body locked on every rotation axis keeps the rotation its transform gave it.
    if (b.body->getAngularFactor().isZero()) b.transform->SetPosition(FromBt(t.getOrigin()));
    else b.transform->SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
    b.stamp = b.transform->changeStamp();
    // Its solids moved with it, not relative to it: nothing to sync for them.
    for (int s : b.solids) {
      ColliderProxy& p = colliders[static_cast<size_t>(s)];
      p.stamp = p.transform->changeStamp();
    }
  }
}

void PhysicsWorldImpl::Step(float dt) {
  if (dt <= 0) return;
  if (dt != lastDt) {
    lastDt = dt;
    for (int bi : liveBodies) ApplyBodySettings(bi);  // drag depends on the step
  }
  if (materialStamp != PhysicMaterial::changeCount()) {
    materialStamp = PhysicMaterial::changeCount();
    RefreshMaterials();
  }
  ApplyPending(dt);
  SyncTransforms();
  world.stepSimulation(dt, 0, dt);
  WriteBack();
  ++steps;
}

// ---------------------------------------------------------------------------
// Events

Vector3 PhysicsWorldImpl::BodyVelocityAt(int proxy) const {
  const ColliderProxy& p = colliders[static_cast<size_t>(proxy)];
  if (p.body < 0) return Vec3::zero;
  const BodyProxy& b = bodies[static_cast<size_t>(p.body)];
  return FromBt(b.body->getLinearVelocity());
}

void PhysicsWorldImpl::BuildEvents() {
  curPairs.clear();
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int nc = m->getNumContacts();
    for (int j = 0; j < nc; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      const int a = Resolve(m->getBody0(), pt.m_index0);
      const int b = Resolve(m->getBody1(), pt.m_index1);
      if (a < 0 || b < 0 || a == b) continue;
      const bool trigger = colliders[static_cast<size_t>(a)].trigger || colliders[static_cast<size_t>(b)].trigger;
      const float d = pt.getDistance();
      if (d > (trigger ? 0.0f : kContactOffset)) continue;
      curPairs.push_back({PairKey(a, b), d, trigger, m});
    }
  }
  std::sort(curPairs.begin(), curPairs.end(), [](const PairRecord& x, const PairRecord& y) {
    return x.key != y.key ? x.key < y.key : x.distance < y.distance;
  });
  curPairs.erase(std::unique(curPairs.begin(), curPairs.end(), [](const PairRecord& x, const PairRecord& y) { return x.key == y.key; }),
                 curPairs.end());

  events.clear();
  auto push = [this](PhysicsEventKind kind, const PairRecord& r) {
    PhysicsEvent e{};
    e.kind = kind;
    e.a = KeyLow(r.key);
    e.b = KeyHigh(r.key);
    e.genA = colliders[static_cast<size_t>(e.a)].generation;
    e.genB = colliders[static_cast<size_t>(e.b)].generation;
    if (kind == PhysicsEventKind::CollisionEnter) {
      const btPersistentManifold* m = r.manifold;
      btVector3 impulse(0, 0, 0);
      for (int j = 0; j < m->getNumContacts() && e.contactCount < Collision::MAX_CONTACTS; ++j) {
        const btManifoldPoint& pt = m->getContactPoint(j);
        if (pt.getDistance() > kContactOffset) continue;
        const int p0 = Resolve(m->getBody0(), pt.m_index0);
        const int p1 = Resolve(m->getBody1(), pt.m_index1);
        if (PairKey(p0, p1) != r.key) continue;  // another child pair of the same bodies
        // Bullet's normal points from body 1 towards body 0.
        const btVector3 nrm = p0 == e.a ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
        const auto k = static_cast<size_t>(e.contactCount++);
        e.points[k] = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5));
        e.normals[k] = FromBt(nrm);
        e.separations[k] = pt.getDistance();
        impulse += nrm * pt.getAppliedImpulse();
      }
      e.impulse = FromBt(impulse);
      e.relativeVelocity = BodyVelocityAt(e.b) - BodyVelocityAt(e.a);
    }
    events.push_back(e);
  };

  size_t i = 0, j = 0;
  while (i < prevPairs.size() || j < curPairs.size()) {
    if (j == curPairs.size() || (i < prevPairs.size() && prevPairs[i].key < curPairs[j].key)) {
      if (prevPairs[i].trigger) push(PhysicsEventKind::TriggerExit, prevPairs[i]);
      ++i;
    } else if (i == prevPairs.size() || curPairs[j].key < prevPairs[i].key) {
      push(curPairs[j].trigger ? PhysicsEventKind::TriggerEnter : PhysicsEventKind::CollisionEnter, curPairs[j]);
      ++j;
    } else {
      if (curPairs[j].trigger) push(PhysicsEventKind::TriggerStay, curPairs[j]);
      ++i;
      ++j;
    }
  }
  prevPairs.swap(curPairs);
}

void PhysicsWorldImpl::DeliverEvents() {
  delivering = true;
  auto valid = [this](int proxy, uint32_t gen) {
    const ColliderProxy& p = colliders[static_cast<size_t>(proxy)];
    return p.live && p.generation == gen && !p.go->isDestroyed();
  };
  // The collider's own object hears it, and the rigid body's object when that is another one.
  auto receivers = [this](int proxy, GameObject*& first, GameObject*& second) {
    const ColliderProxy& p = colliders[static_cast<size_t>(proxy)];
    first = p.go;
    second = nullptr;
    if (p.body >= 0 && bodies[static_cast<size_t>(p.body)].go != p.go) second = bodies[static_cast<size_t>(p.body)].go;
  };
  // Enters, then stays, then exits, then collisions; each in pair order.
  const size_t n = events.size();
  for (size_t k = 0; k < 4 * n; ++k) {
    const PhysicsEvent& e = events[k % n];
    if (static_cast<size_t>(e.kind) != k / n) continue;
    for (int side = 0; side < 2; ++side) {
      if (!valid(e.a, e.genA) || !valid(e.b, e.genB)) break;
      const int self = side == 0 ? e.a : e.b;
      const int other = side == 0 ? e.b : e.a;
      Collider* otherCollider = colliders[static_cast<size_t>(other)].collider;
      GameObject* targets[2];
      receivers(self, targets[0], targets[1]);
      if (e.kind == PhysicsEventKind::CollisionEnter) {
        Collision c;
        const ColliderProxy& op = colliders[static_cast<size_t>(other)];
        c.collider = otherCollider;
        c.rigidbody = op.body >= 0 ? bodies[static_cast<size_t>(op.body)].rb : nullptr;
        c.gameObject = c.rigidbody ? c.rigidbody->gameObject() : op.go;
        c.transform = c.gameObject->transform();
        const float sign = side == 0 ? 1.0f : -1.0f;
        c.relativeVelocity = e.relativeVelocity * sign;
        c.impulse = e.impulse * sign;
        c.contactCount = e.contactCount;
        Collider* selfCollider = colliders[static_cast<size_t>(self)].collider;
        for (int q = 0; q < e.contactCount; ++q) {
          auto& cp = c.contacts[static_cast<size_t>(q)];
          cp.point = e.points[static_cast<size_t>(q)];
          cp.normal = e.normals[static_cast<size_t>(q)] * sign;
          cp.separation = e.separations[static_cast<size_t>(q)];
          cp.thisCollider = selfCollider;
          cp.otherCollider = otherCollider;
        }
        for (GameObject* go : targets)
          if (go) ForEachBehaviour(go, [&](MonoBehaviour* mb) { mb->OnCollisionEnter(c); });
      } else {
        for (GameObject* go : targets) {
          if (!go) continue;
          ForEachBehaviour(go, [&](MonoBehaviour* mb) {
            switch (e.kind) {
              case PhysicsEventKind::TriggerEnter: mb->OnTriggerEnter(otherCollider); break;
              case PhysicsEventKind::TriggerStay: mb->OnTriggerStay(otherCollider); break;
              case PhysicsEventKind::TriggerExit: mb->OnTriggerExit(otherCollider); break;
              default: break;
            }
          });
        }
      }
    }
  }
  events.clear();
  delivering = false;
}

// ---------------------------------------------------------------------------
// Queries

bool PhysicsWorldImpl::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t mask,
                               bool hitTriggers, RaycastHit* hit) {
  const float len = glm::length(direction);
  if (!(len > 1e-12f) || !(maxDistance > 0) || std::isnan(maxDistance)) return false;
  SyncTransforms();
  const Vector3 dir = direction / len;
  const float dist = std::min(maxDistance, 1e6f);
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
  struct Ray final : btCollisionWorld::ClosestRayResultCallback {
    const PhysicsWorldImpl* w;
    uint32_t mask;
    bool triggers;
    int child = -1;
    Ray(const PhysicsWorldImpl* w_, const btVector3& a, const btVector3& b, uint32_t m, bool t)
        : ClosestRayResultCallback(a, b), w(w_), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const ObjectInfo o = w->Describe(static_cast<const btCollisionObject*>(proxy->m_clientObject));
      if (o.empty || (o.trigger && !triggers)) return false;
      return (mask >> static_cast<uint32_t>(o.layer)) & 1u;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
  } cb(this, from, to, mask, hitTriggers);
  world.rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  const int proxy = Resolve(cb.m_collisionObject, cb.child);
  if (proxy < 0) return false;
  if (hit) {
    hit->point = FromBt(cb.m_hitPointWorld);
    hit->normal = NormalizedOrZero(FromBt(cb.m_hitNormalWorld));
    hit->distance = cb.m_closestHitFraction * dist;
    hit->collider = colliders[static_cast<size_t>(proxy)].collider;
  }
  return true;
}

int PhysicsWorldImpl::OverlapSphere(const Vector3& centre, float radius, uint32_t mask, bool hitTriggers) {
  queryScratch.clear();
  if (!(radius >= 0)) return 0;
  SyncTransforms();
  btSphereShape sphere(std::max(radius, 1e-4f));
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
  struct Overlap final : btCollisionWorld::ContactResultCallback {
    PhysicsWorldImpl* w;
    const btCollisionObject* probe;
    uint32_t mask;
    bool triggers;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const ObjectInfo o = w->Describe(static_cast<const btCollisionObject*>(proxy->m_clientObject));
      if (o.empty || (o.trigger && !triggers)) return false;
      return (mask >> static_cast<uint32_t>(o.layer)) & 1u;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
      if (cp.getDistance() > 0) return 0;
      const bool firstIsProbe = w0->getCollisionObject() == probe;
      const btCollisionObject* other = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
      const int proxy = w->Resolve(other, firstIsProbe ? index1 : index0);
      if (proxy >= 0) w->queryScratch.push_back(proxy);
      return 0;
    }
  } cb;
  cb.w = this;
  cb.probe = &probe;
  cb.mask = mask;
  cb.triggers = hitTriggers;
  world.contactTest(&probe, cb);
  std::sort(queryScratch.begin(), queryScratch.end());
  queryScratch.erase(std::unique(queryScratch.begin(), queryScratch.end()), queryScratch.end());
  return static_cast<int>(queryScratch.size());
}

void PhysicsWorldImpl::SetIgnoreLayerCollision(int a, int b, bool ignore) {
  const uint32_t ba = 1u << static_cast<uint32_t>(a), bb = 1u << static_cast<uint32_t>(b);
  if (ignore) {
    collides[static_cast<size_t>(a)] &= ~bb;
    collides[static_cast<size_t>(b)] &= ~ba;
    RemoveUnallowedPairs();  // pairs the matrix no longer allows end now
  } else {
    const bool was = Collides(a, b);
    collides[static_cast<size_t>(a)] |= bb;
    collides[static_cast<size_t>(b)] |= ba;
    if (was) return;
    // Bullet only looks for new pairs when a proxy is inserted: insert again every
    // moving object on either layer (a static pair needs one of them).
    for (int bi : liveBodies) {
      const BodyProxy& bp = bodies[static_cast<size_t>(bi)];
      if (bp.layer == a || bp.layer == b) ReinsertBody(bi);
    }
    for (auto& p : colliders)
      if (p.live && p.object && p.body >= 0 && (p.layer == a || p.layer == b)) ReinsertObject(p.object);
  }
}

// ---------------------------------------------------------------------------
// The service

PhysicsWorld::PhysicsWorld(Engine& engine) : _engine(engine), _impl(std::make_unique<PhysicsWorldImpl>()) {
  _engine.AddSystem(Phase::Physics, this);
  _engine.AddSystem(Phase::PhysicsEvents, this);
}

PhysicsWorld::~PhysicsWorld() { _engine.RemoveSystem(this); }

PhysicsWorld& PhysicsWorld::Get() { return Engine::Get().GetService<PhysicsWorld>(); }

PhysicsWorld* RunningWorld() { return Engine::Find() ? &PhysicsWorld::Get() : nullptr; }

PhysicsWorld* PhysicsWorld::Find() {
  Engine* e = Engine::Find();
  return e ? e->FindService<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::Run(Phase phase) {
  if (phase == Phase::Physics) {
    _impl->Step(Time::fixedDeltaTime());
  } else if (phase == Phase::PhysicsEvents) {
    _impl->BuildEvents();
    _impl->DeliverEvents();
  }
}

uint64_t PhysicsWorld::stepCount() const { return _impl->steps; }
int PhysicsWorld::colliderCount() const { return _impl->liveColliderCount; }
int PhysicsWorld::bodyCount() const { return static_cast<int>(_impl->liveBodies.size()); }

}  // namespace engine
