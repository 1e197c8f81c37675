// The physics world's construction and teardown, its fixed step (gathered forces and
// moves, transform sync, Bullet's step, write-back) and the service glue. The rest of
// the world lives beside it in PhysicsWorld*.cpp, behind detail/PhysicsWorldImpl.h.
#include "engine/physics/PhysicsWorld.h"

#include <LinearMath/btPoolAllocator.h>

#include "engine/core/ProjectSettings.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine {

PhysicsWorldImpl::PhysicsWorldImpl()
    : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
  filter.w = this;
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  // Static colliders only move when their transform does; those are updated one by one.
  world.setForceUpdateAllAabbs(false);
  // Capsules meet boxes through our own contact (see CapsuleBoxAlgorithm.h), in both
  // orders of the pair; the algorithm's pool must hold it, as it holds Bullet's own.
  if (config.getCollisionAlgorithmPool()->getElementSize() >= static_cast<int>(sizeof(CapsuleBoxAlgorithm))) {
    boxCapsule.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &capsuleBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &boxCapsule);
    dispatcher.registerClosestPointsCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &capsuleBox);
    dispatcher.registerClosestPointsCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &boxCapsule);
  }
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
  sweptMoves.reserve(16);
  sweptHits.reserve(16);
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

void PhysicsWorldImpl::ApplyPending(float dt) {
  sweptMoves.clear();  // a step whose events were never built leaves nothing behind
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
    if (!b.kinematic) target = SweptTarget(b, start, target);
    sweptMoves.push_back({bi, b.generation, start * b.offset});
    // The transform takes the new pose; the sync below moves the body there (a
    // kinematic one through its motion state, so it pushes what it meets).
    b.transform->SetPositionAndRotation(FromBt(target.getOrigin()), FromBt(target.getRotation()));
    (void)dt;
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
