// The swept move of a body (MovePosition): a dynamic body's solids are swept along the
// move, which ends a hair short of the first solid in the way; after the step, the
// triggers the move passed through count as touched in that step, so that a phone at
// full speed never skips a finish line or a gate between two steps.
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

void PhysicsWorldImpl::AddSweptTriggerPairs() {
  struct TriggerSweep final : btCollisionWorld::ConvexResultCallback {
    const PhysicsWorldImpl* w;
    ObjectInfo self;
    std::vector<int>* hits;
    TriggerSweep(const PhysicsWorldImpl* w_, const ObjectInfo& s, std::vector<int>* h) : w(w_), self(s), hits(h) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const ObjectInfo o = w->Describe(static_cast<const btCollisionObject*>(proxy->m_clientObject));
      return o.trigger && w->PairAllowed(self, o);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
      hits->push_back(w->Resolve(r.m_hitCollisionObject, -1));
      return m_closestHitFraction;  // still 1: every trigger along the path counts
    }
  };
  auto wasTouching = [this](uint64_t key) {
    const auto it = std::lower_bound(prevPairs.begin(), prevPairs.end(), key,
                                     [](const PairRecord& r, uint64_t k) { return r.key < k; });
    return it != prevPairs.end() && it->key == key;
  };
  for (const SweptMove& m : sweptMoves) {
    const BodyProxy& b = bodies[static_cast<size_t>(m.body)];
    if (!b.live || b.generation != m.generation || !b.inWorld || b.solids.empty()) continue;
    const btTransform& to = b.body->getWorldTransform();
    // A body that stayed put has nothing to sweep.
    if ((to.getOrigin() - m.from.getOrigin()).length2() < btScalar(1e-8)) continue;
    const ObjectInfo self = Describe(b.body);
    auto sweepChild = [&](int proxy, const btCollisionShape* shape, const btTransform& local) {
      if (!shape->isConvex()) return;
      sweptHits.clear();
      TriggerSweep cb(this, self, &sweptHits);
      world.convexSweepTest(static_cast<const btConvexShape*>(shape), m.from * local, to * local, cb);
      for (int t : sweptHits) {
        if (t < 0 || t == proxy) continue;
        const uint64_t key = PairKey(proxy, t);
        // Only a trigger the body was outside of before the move is an entry.
        if (!wasTouching(key)) curPairs.push_back({key, 0.0f, true, nullptr});
      }
    };
    if (b.compound) {
      for (int i = 0; i < b.compound->getNumChildShapes() && i < static_cast<int>(b.solids.size()); ++i)
        sweepChild(b.solids[static_cast<size_t>(i)], b.compound->getChildShape(i), b.compound->getChildTransform(i));
    } else if (b.body->getCollisionShape() != &emptyShape) {
      sweepChild(b.solids[0], b.body->getCollisionShape(), btTransform::getIdentity());
    }
  }
  sweptMoves.clear();
}

}  // namespace engine
