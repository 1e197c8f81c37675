// Rigid bodies in the physics world: their Bullet bodies, the shape made of their
// solid colliders, their mass, drag, constraints and gravity, and teleports.
#include "engine/physics/detail/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// Slower than this (metres per second, radians per second) a body may fall asleep.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;

// Bullet's damping multiplies velocity by (1 - d)^dt; drag here slows it by 1 / (1 + drag dt) per step.
btScalar DampingFor(float drag, float dt) {
  if (drag <= 0 || dt <= 0) return 0;
  const double perStep = 1.0 / (1.0 + static_cast<double>(drag) * dt);
  // Solves (1 - d)^dt = perStep for d, so the slowdown over one step matches the drag formula.
  // With drag 1 and dt 0.02, perStep is 1 / 1.02, about 0.980; raised to the 50th it gives about
  // 0.37, so d is about 0.63.
  return static_cast<btScalar>(std::clamp(1.0 - std::pow(perStep, 1.0 / dt), 0.0, 1.0));
}

}  // namespace

btTransform PhysicsWorldImpl::OwnerPose(const BodyProxy& b) const {
  return btTransform(ToBt(b.transform->rotation()), ToBt(b.transform->position()));
}

btTransform PhysicsWorldImpl::BodyPose(const BodyProxy& b) const { return OwnerPose(b) * b.offset; }

btTransform PhysicsWorldImpl::RelativePose(const ColliderProxy& p, const BodyProxy& b) const {
  return OwnerPose(b).inverse() * ColliderPose(p);
}

void PhysicsWorldImpl::ReinsertBody(int bi) {
  BodyProxy& b = bodies[static_cast<size_t>(bi)];
  if (!b.inWorld) return;
  world.removeRigidBody(b.body);
  world.addRigidBody(b.body);
  if (!b.kinematic && !b.rb->_useGravity) b.body->setGravity(btVector3(0, 0, 0));
}

// Registers the component in a free or new slot, then re-registers the colliders below it so that
// AddCollider finds this body and attaches them. The body enters the world through
// RebuildBodyShape, not here.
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
  // Slots are reused, so an index kept for later, as in sweptMoves, is stored with this number to
  // tell the old occupant from the new.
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
    // RemoveBody stores the velocities in the component, so a body taken out and registered again
    // goes on moving as before.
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
  // Triggers and refused meshes do not join the solids, so adopting them alone builds nothing; the
  // body still has to enter the world, with the empty shape if need be.
  if (!adopted || !bodies[static_cast<size_t>(idx)].inWorld) RebuildBodyShape(idx);
}

void PhysicsWorldImpl::ApplyBodySettings(int bi) {
  BodyProxy& b = bodies[static_cast<size_t>(bi)];
  Rigidbody* rb = b.rb;
  btRigidBody* body = b.body;
  b.kinematic = rb->_isKinematic;
  // Both bits are cleared first, because setMassProps with zero mass marks the body static as
  // well, and a body turned dynamic must lose both.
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
    // Zero mass means an immovable body to Bullet, so a dynamic one is kept just above it.
    const btScalar mass = std::max(rb->_mass, 1e-7f);
    if (body->getCollisionShape() != &emptyShape) body->getCollisionShape()->calculateLocalInertia(mass, inertia);
    body->setMassProps(mass, inertia);
    body->updateInertiaTensor();
    if (body->getActivationState() == DISABLE_DEACTIVATION) body->forceActivationState(ACTIVE_TAG);
    body->setDamping(DampingFor(rb->_drag, lastDt), DampingFor(rb->_angularDrag, lastDt));
    // Bits 2, 4 and 8 lock movement along x, y and z, bits 16, 32 and 64 turning about them. A
    // value of 80 is 16 + 64 and leaves turning about y alone.
    const int c = static_cast<int>(rb->_constraints);
    body->setLinearFactor(btVector3((c & 2) ? 0 : 1, (c & 4) ? 0 : 1, (c & 8) ? 0 : 1));
    const btVector3 angular((c & 16) ? 0 : 1, (c & 32) ? 0 : 1, (c & 64) ? 0 : 1);
    body->setAngularFactor(angular);
    // Bullet turns a body by its angular velocity whatever the factor: a locked axis stops now.
    body->setAngularVelocity(body->getAngularVelocity() * angular);
    if (rb->_useGravity) {
      body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      // Bullet stores gravity as a force made from the current mass, so this has to follow
      // setMassProps.
      body->setGravity(ToBt(gravity));
    } else {
      body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      body->setGravity(btVector3(0, 0, 0));
    }
  }
}

void PhysicsWorldImpl::RebuildBodyShape(int bi) {
  BodyProxy& b = bodies[static_cast<size_t>(bi)];
  // RemoveBody sets this while it strips the colliders, which would otherwise rebuild a body about
  // to be deleted once for each solid.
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
    // With several solids the body's frame stays on the owner, so it turns about the owner's
    // origin. The compound points at the child shapes without owning them.
    b.compound = new btCompoundShape(true, static_cast<int>(b.solids.size()));
    for (int s : b.solids) b.compound->addChildShape(colliders[static_cast<size_t>(s)].local, colliders[static_cast<size_t>(s)].shape);
    shape = b.compound;
  }
  b.body->setCollisionShape(shape);
  // Not before the body has its new shape, since it may have pointed at this one until the line
  // above.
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
  // Needs the new shape for the inertia, and has to come before addRigidBody, which sorts the body
  // by its static and kinematic flags.
  ApplyBodySettings(bi);
  // The offset may have changed, so the body's frame is placed anew while the owner stays where it
  // is; the interpolation pose follows so that the shift is not taken for motion.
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
  // Cleared before the colliders are added again, so FindBody passes over this component and goes
  // on to the parents.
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
  // The interpolation pose stays at the old place, and Bullet works out a kinematic body's
  // velocity from the gap, which is what pushes the things it meets.
  if (b.kinematic) {
    b.motion->setWorldTransform(pose);
  } else {
    b.body->setInterpolationWorldTransform(pose);
    b.body->activate(true);
  }
  // Bullet does not refresh the bounds of resting objects here (setForceUpdateAllAabbs is off),
  // and a query before the next step should find the body in its new place.
  if (b.inWorld) world.updateSingleAabb(b.body);
}

void PhysicsWorldImpl::SetGravity(const Vector3& g) {
  gravity = g;
  world.setGravity(ToBt(g));
  for (int bi : liveBodies) {
    BodyProxy& b = bodies[static_cast<size_t>(bi)];
    // Bullet's own setGravity passes over sleeping bodies, so they are set here, and woken so that
    // they start to fall the new way.
    if (!b.kinematic && b.rb->_useGravity) {
      b.body->setGravity(ToBt(g));
      b.body->activate(true);
    }
  }
}

}  // namespace engine
