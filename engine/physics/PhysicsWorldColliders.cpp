// Colliders in the physics world: their proxies, their Bullet shapes and objects, and
// what happens when one is switched on or off or changes its shape.
#include "engine/physics/detail/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// The centre goes through the whole transform, scale included: a centre of (0, 1, 0) under a scale
// of 2 lands two units from the object's origin. Mesh vertices are already measured from that
// origin, so a mesh has no centre to add.
btTransform PhysicsWorldImpl::ColliderPose(const ColliderProxy& p) const {
  const ColliderShape d = p.collider->shape();
  const Vector3 pos = p.transform->TransformPoint(d.kind == ColliderShapeKind::Mesh ? Vec3::zero : d.center);
  return btTransform(ToBt(p.transform->rotation()), ToBt(pos));
}

// Builds the shape from the collider's settings and p.scale as stored, so p.scale must be up to
// date before the call. The caller owns the result, and null means there is nothing to collide
// with. A mesh also leaves its data in p.mesh, which has to outlive the shape.
btCollisionShape* PhysicsWorldImpl::CreateShape(ColliderProxy& p) {
  const ColliderShape d = p.collider->shape();
  const Vector3 s = glm::abs(p.scale);
  constexpr float kMin = 1e-4f;
  switch (d.kind) {
    case ColliderShapeKind::Box: {
      const Vector3 he = glm::max(glm::abs(d.size * s) * 0.5f, Vector3(kMin));
      auto* box = new btBoxShape(ToBt(he));
      // The margin is at most 0.04 and shrinks with thin boxes: a smallest half extent of 0.05
      // gives 0.01.
      box->setMargin(std::min(btScalar(0.04), btScalar(0.2) * std::min({he.x, he.y, he.z})));
      return box;
    }
    case ColliderShapeKind::Sphere:
      return new btSphereShape(std::max(kMin, std::fabs(d.radius) * std::max({s.x, s.y, s.z})));
    case ColliderShapeKind::Capsule: {
      const int axis = d.direction < 0 || d.direction > 2 ? 1 : d.direction;
      const float other = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      const float r = std::max(kMin, std::fabs(d.radius) * other);
      // Height counts the round ends, while Bullet wants the straight part between them: height 2
      // and radius 0.5 give 1. A height below twice the radius gives 0, a plain sphere.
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
      // The array keeps pointers into the copied vectors, so these must not grow or go while the
      // shape lives; MeshData is held by pointer, and moving it leaves their addresses alone.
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
  // Both values are read before the removal, which gives up the broadphase handle they sit in.
  const int mask = o->getBroadphaseHandle()->m_collisionFilterMask;
  world.removeCollisionObject(o);
  world.addCollisionObject(o, group, mask);
}

// Climbs from the object itself to the nearest rigid body registered in this world and returns its
// slot, or -1. One whose _body is -1, as RemoveBody leaves it, is passed over, so the search goes
// on above it.
int PhysicsWorldImpl::FindBody(GameObject* go) const {
  for (GameObject* g = go; g; g = g->parentObject()) {
    if (auto* rb = g->GetComponent<Rigidbody>(); rb && rb->_body >= 0 && &rb->_world->impl() == this) return rb->_body;
  }
  return -1;
}

// Takes a slot, then goes one of two ways: a solid under a rigid body joins that body's shape, and
// a trigger or a collider without a body gets a collision object of its own. A collider whose
// shape cannot be built still keeps its slot.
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
  // Bullet's triangle meshes cannot take part as dynamic bodies, so such a mesh is cut loose and
  // treated as static; a kinematic body may carry one, and so may a trigger.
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

// Slots are handed out again by index, so a record left here would be taken for a pair of the next
// collider to use this slot.
void PhysicsWorldImpl::PurgePairs(int proxy) {
  auto touches = [proxy](const PairRecord& r) { return KeyLow(r.key) == proxy || KeyHigh(r.key) == proxy; };
  prevPairs.erase(std::remove_if(prevPairs.begin(), prevPairs.end(), touches), prevPairs.end());
}

// Has to run while the contacts still exist, so before the object is taken out of the world. A
// manifold can be empty, so a near neighbour that does not touch may be woken too.
void PhysicsWorldImpl::WakeTouching(const btCollisionObject* o) {
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    if (m->getBody0() == o) const_cast<btCollisionObject*>(m->getBody1())->activate(true);
    else if (m->getBody1() == o) const_cast<btCollisionObject*>(m->getBody0())->activate(true);
  }
}

// Undoes AddCollider: first the pair records and the world let go of the collider, then its shape
// is deleted, then the slot is freed. A second call does nothing, as _proxy is -1 by then.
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
  // The shape goes before the mesh data it reads from.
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

// Reads layer, scale, trigger flag and body afresh. The slot just freed is the next one handed
// out, so a registered collider keeps its index while its generation rises by two.
void PhysicsWorldImpl::ColliderReregister(Collider* c) {
  RemoveCollider(c);
  AddCollider(c);
}

// Swaps the shape in place, keeping slot and generation. The old shape and its mesh live until the
// end, because the object or body points at them until it has been given the new one.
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
    // Reached by a static collider that had no shape until now, such as a mesh collider whose mesh
    // has just arrived.
    CreateOwnObject(idx);
  }
  delete old;
}

// Changes a sphere or box without rebuilding it or dropping its pairs. False means nothing was
// changed and the caller has to rebuild, as for capsules, meshes and the parts of a compound.
bool PhysicsWorldImpl::ResizeColliderShape(int idx) {
  ColliderProxy& p = colliders[static_cast<size_t>(idx)];
  if (!p.shape) return false;
  const ColliderShape d = p.collider->shape();
  const Vector3 s = glm::abs(p.scale);
  constexpr float kMin = 1e-4f;  // as CreateShape
  // A body moves on its one solid's frame; a compound keeps child bounds of its own:
  // rebuild those. A lone solid whose centre moves with the scale (a piece of debris
  // shrinking about the wall's centre) takes the body's frame along with it.
  BodyProxy* b = p.body >= 0 && !p.object ? &bodies[static_cast<size_t>(p.body)] : nullptr;
  if (b && b->body->getCollisionShape() != p.shape) return false;
  const bool frameMoves = b && !SamePose(RelativePose(p, *b), p.local);
  if (!b && !p.object) return false;
  if (d.kind == ColliderShapeKind::Sphere && p.shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    static_cast<btSphereShape*>(p.shape)->setUnscaledRadius(std::max(kMin, std::fabs(d.radius) * std::max({s.x, s.y, s.z})));
  } else if (d.kind == ColliderShapeKind::Box && p.shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
    const Vector3 he = glm::max(glm::abs(d.size * s) * 0.5f, Vector3(kMin));
    const btScalar margin = std::min(btScalar(0.04), btScalar(0.2) * std::min({he.x, he.y, he.z}));
    auto* box = static_cast<btBoxShape*>(p.shape);
    box->setMargin(margin);
    // Bullet keeps the half extents without the margin: 0.5 with a margin of 0.04 is stored as
    // 0.46. This comes after setMargin, which adjusts the stored extents itself.
    box->setImplicitShapeDimensions(ToBt(he) - btVector3(margin, margin, margin));
  } else {
    return false;
  }
  // Its kept contact points were measured on the old surface and would hold it where
  // that surface was; the next step finds the new ones.
  btCollisionObject* o = p.object ? p.object : b->body;
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    if (m->getBody0() != o && m->getBody1() != o) continue;
    const_cast<btCollisionObject*>(m->getBody0() == o ? m->getBody1() : m->getBody0())->activate(true);
    m->clearManifold();
  }
  if (p.object) {
    p.object->setWorldTransform(ColliderPose(p));
    world.updateSingleAabb(p.object);
  } else {
    if (frameMoves) {
      p.local = RelativePose(p, *b);
      b->offset = p.local;
      b->hasOffset = !SamePose(b->offset, btTransform::getIdentity());
      if (!b->hasOffset) b->offset = btTransform::getIdentity();
      // The owner has not moved, so the body's frame is shifted to fit the new offset; otherwise
      // the owner's pose worked back from it would be wrong.
      b->body->setWorldTransform(BodyPose(*b));
      b->body->setInterpolationWorldTransform(b->body->getWorldTransform());
      if (b->motion) b->motion->setWorldTransform(b->body->getWorldTransform());
    }
    ApplyBodySettings(p.body);  // the inertia follows the new size
    b->body->activate(true);
    if (b->inWorld) world.updateSingleAabb(b->body);
  }
  return true;
}

void PhysicsWorldImpl::ColliderShapeChanged(Collider* c) {
  // An unregistered collider needs nothing, since AddCollider builds from the settings it finds
  // then.
  if (c->_proxy < 0) return;
  RebuildColliderShape(c->_proxy);
}

}  // namespace engine
