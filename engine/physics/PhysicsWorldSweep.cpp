// The swept move of a dynamic body (MovePosition): its solids are swept along the
// move, which ends a hair short of the first solid in the way.
#include "engine/physics/detail/PhysicsWorldImpl.h"

#include <algorithm>

namespace engine {

namespace {

// How far short of a solid a swept MovePosition stops.
constexpr float kSweepSkin = 0.001f;
// Hits whose normal is within ~70 degrees of square to the move only graze: no stop
// (a body resting a few millimetres inside the road sees its normals tilt by 12° and more).
constexpr float kSweepGrazing = 0.35f;

}  // namespace

// Sweeps the body's solids along the move and stops at the first one it runs into.
btTransform PhysicsWorldImpl::SweptTarget(const BodyProxy& b, const btTransform& start, btTransform target) const {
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
  return target;
}

}  // namespace engine
