// Contact events: after each step the touching collider pairs are compared with the
// last step's into trigger enter/stay/exit and collision enter, then delivered to the
// behaviours of both sides.
#include "engine/physics/detail/PhysicsWorldImpl.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// Solids closer than this count as touching (a resting body sits a hair above or in
// the ground); triggers count only real overlap, or near misses would be entries.
constexpr float kContactOffset = 0.01f;

// The size is read again on each pass, so a component that a callback appends is visited for the
// same event too.
template <class F>
void ForEachBehaviour(GameObject* go, F&& f) {
  // Index loop: a callback may add components.
  for (size_t k = 0; k < go->components().size(); ++k)
    if (auto* mb = detail::ComponentAs<MonoBehaviour>(go->components()[k].get())) f(mb);
}

}  // namespace

// Linear velocity of the body that owns the collider, or zero for a collider without a body. The
// body's spin adds nothing to it.
Vector3 PhysicsWorldImpl::BodyVelocityAt(int proxy) const {
  const ColliderProxy& p = colliders[static_cast<size_t>(proxy)];
  if (p.body < 0) return Vec3::zero;
  const BodyProxy& b = bodies[static_cast<size_t>(p.body)];
  return FromBt(b.body->getLinearVelocity());
}

// Gathers this step's touching pairs into a list sorted by key without duplicates, then merges it
// with prevPairs, which is sorted the same way. A key on one side only is an enter or an exit, a
// key on both a stay.
void PhysicsWorldImpl::BuildEvents() {
  curPairs.clear();
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int nc = m->getNumContacts();
    for (int j = 0; j < nc; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      // A body may carry several colliders, so the object alone doesn't name one: the contact's
      // child index goes to Resolve with it. A negative result is skipped below, as it can't index
      // colliders.
      const int a = Resolve(m->getBody0(), pt.m_index0);
      const int b = Resolve(m->getBody1(), pt.m_index1);
      if (a < 0 || b < 0 || a == b) continue;
      const bool trigger = colliders[static_cast<size_t>(a)].trigger || colliders[static_cast<size_t>(b)].trigger;
      const float d = pt.getDistance();
      // Positive distance is a gap: at 0.005 two solids touch, but a pair with a trigger does not.
      // At exactly 0 both count.
      if (d > (trigger ? 0.0f : kContactOffset)) continue;
      curPairs.push_back({PairKey(a, b), d, trigger, m});
    }
  }
  // Must run before the sort, which puts its pairs in key order, and before the swap at the end,
  // since it looks up last step's contacts in prevPairs. Its pairs carry no manifold, which is
  // fine because they are triggers.
  AddSweptTriggerPairs();
  // Distance breaks ties so that unique, which keeps the first of each run, leaves the deepest
  // contact: of 0.004 and -0.002 under one key, -0.002 stays, along with its manifold.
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
    // The generations let DeliverEvents notice a slot that was given to another collider after the
    // event was built.
    e.genA = colliders[static_cast<size_t>(e.a)].generation;
    e.genB = colliders[static_cast<size_t>(e.b)].generation;
    // Only this kind reads the manifold, and it is pushed only from curPairs. Records in prevPairs
    // still hold last step's pointers, which must not be followed: Bullet may have freed or reused
    // those manifolds since.
    if (kind == PhysicsEventKind::CollisionEnter) {
      const btPersistentManifold* m = r.manifold;
      btVector3 impulse(0, 0, 0);
      // Points beyond MAX_CONTACTS are dropped, and the impulse sums just the points kept.
      for (int j = 0; j < m->getNumContacts() && e.contactCount < Collision::MAX_CONTACTS; ++j) {
        const btManifoldPoint& pt = m->getContactPoint(j);
        if (pt.getDistance() > kContactOffset) continue;
        const int p0 = Resolve(m->getBody0(), pt.m_index0);
        const int p1 = Resolve(m->getBody1(), pt.m_index1);
        if (PairKey(p0, p1) != r.key) continue;  // another child pair of the same bodies
        // Bullet's normal points from body 1 towards body 0.
        const btVector3 nrm = p0 == e.a ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
        // The three arrays share this index, and the normals stored are turned to point from b
        // towards a, whichever of them is Bullet's body 0.
        const auto k = static_cast<size_t>(e.contactCount++);
        e.points[k] = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5));
        e.normals[k] = FromBt(nrm);
        e.separations[k] = pt.getDistance();
        impulse += nrm * pt.getAppliedImpulse();
      }
      e.impulse = FromBt(impulse);
      // Velocity of b as seen from a; DeliverEvents flips the sign for b's side.
      e.relativeVelocity = BodyVelocityAt(e.b) - BodyVelocityAt(e.a);
    }
    events.push_back(e);
  };

  // Merge of two sorted lists. With last keys 3, 7 and current keys 3, 9: 3 is in both and stays,
  // 7 exits, 9 enters.
  size_t i = 0, j = 0;
  while (i < prevPairs.size() || j < curPairs.size()) {
    if (j == curPairs.size() || (i < prevPairs.size() && prevPairs[i].key < curPairs[j].key)) {
      // Solids part without an event; only triggers report an exit.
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
  // This step's pairs become the next step's reference, still sorted and unique as the merge and
  // the lookup of swept triggers need. The old storage is reused when curPairs is cleared.
  prevPairs.swap(curPairs);
}

// Calls the behaviours on both sides of each event. Callbacks can destroy objects or remove
// colliders, so both ends are checked again before each side is told.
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
  // Four passes over the list, one per kind: k / n is the pass and k % n the event, so with 3
  // events k = 4 is event 1 in pass 1. The order rests on the enum's values running from 0 to 3.
  // With no events the loop never runs, so nothing is divided by zero.
  for (size_t k = 0; k < 4 * n; ++k) {
    const PhysicsEvent& e = events[k % n];
    if (static_cast<size_t>(e.kind) != k / n) continue;
    for (int side = 0; side < 2; ++side) {
      // If the first side's callback ended either collider, the second side hears nothing.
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
        // With a rigid body, the object reported is the body's, which may be a parent of the
        // collider's own object; c.collider still names the exact collider.
        c.gameObject = c.rigidbody ? c.rigidbody->gameObject() : op.go;
        c.transform = c.gameObject->transform();
        // The event is stored from a's point of view, so b gets the vectors negated. If a rests
        // and b moves at 3, a's side reads 3 and b's side -3; normals point towards the side being
        // told.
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

}  // namespace engine
