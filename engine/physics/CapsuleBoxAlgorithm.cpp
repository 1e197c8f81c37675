// Capsule against box, in the box's frame: the capsule's segment is searched for its
// point nearest the box (the signed distance to a box is convex, so along a segment it
// has one valley), and the contact is that point's nearest point on the box, pushed out
// by the capsule's radius.
#include "engine/physics/detail/CapsuleBoxAlgorithm.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <cmath>
#include <new>

namespace engine {

namespace {

// Signed distance from p to the surface of the box: negative inside.
btScalar SignedDistance(const btVector3& half, const btVector3& p) {
  const btVector3 q(std::fabs(p.x()) - half.x(), std::fabs(p.y()) - half.y(), std::fabs(p.z()) - half.z());
  const btVector3 outside(btMax(q.x(), btScalar(0)), btMax(q.y(), btScalar(0)), btMax(q.z(), btScalar(0)));
  return outside.length() + btMin(btMax(q.x(), btMax(q.y(), q.z())), btScalar(0));
}

// Steps of the golden-section search: the valley is narrowed to 0.618^40 (4e-9) of the
// segment, far below a millimetre on any capsule.
constexpr int kSearchSteps = 40;

}  // namespace

BoxNearest NearestOnBox(const btVector3& half, const btVector3& p) {
  const btVector3 c(btClamped(p.x(), -half.x(), half.x()), btClamped(p.y(), -half.y(), half.y()),
                    btClamped(p.z(), -half.z(), half.z()));
  const btVector3 d = p - c;
  const btScalar d2 = d.length2();
  if (d2 > btScalar(1e-12)) {
    const btScalar len = btSqrt(d2);
    return {c, d / len, len};
  }
  // Inside, or on the surface: out through the nearest face.
  int axis = 0;
  btScalar best = std::fabs(p[0]) - half[0];
  for (int i = 1; i < 3; ++i) {
    const btScalar q = std::fabs(p[i]) - half[i];
    if (q > best) {
      best = q;
      axis = i;
    }
  }
  btVector3 n(0, 0, 0);
  n[axis] = p[axis] < 0 ? btScalar(-1) : btScalar(1);
  btVector3 point = p;
  point[axis] = n[axis] * half[axis];
  return {point, n, best};
}

btScalar ClosestAlongSegment(const btVector3& half, const btVector3& a, const btVector3& b) {
  const btVector3 d = b - a;
  auto g = [&](btScalar t) { return SignedDistance(half, a + d * t); };
  const btScalar k = btScalar(0.6180339887);
  btScalar lo = 0, hi = 1;
  btScalar x1 = hi - k * (hi - lo), x2 = lo + k * (hi - lo);
  btScalar f1 = g(x1), f2 = g(x2);
  for (int i = 0; i < kSearchSteps; ++i) {
    if (f1 <= f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - k * (hi - lo);
      f1 = g(x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + k * (hi - lo);
      f2 = g(x2);
    }
  }
  // A flat valley (the segment along a face) or one at an end: the end wins, so the
  // answer does not wander from step to step.
  btScalar t = (lo + hi) * btScalar(0.5);
  btScalar ft = g(t);
  if (const btScalar f0 = g(0); f0 <= ft) {
    t = 0;
    ft = f0;
  }
  if (g(1) < ft) t = 1;
  return t;
}

CapsuleBoxAlgorithm::CapsuleBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                         const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                         bool boxFirst)
    : btActivatingCollisionAlgorithm(ci, body0, body1), _manifold(ci.m_manifold), _boxFirst(boxFirst) {
  if (!_manifold && m_dispatcher->needsCollision(body0->getCollisionObject(), body1->getCollisionObject())) {
    _manifold = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
    _ownManifold = true;
  }
}

CapsuleBoxAlgorithm::~CapsuleBoxAlgorithm() {
  if (_ownManifold && _manifold) m_dispatcher->releaseManifold(_manifold);
}

void CapsuleBoxAlgorithm::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                           const btDispatcherInfo&, btManifoldResult* result) {
  // A pair that needed no contacts when it met (a kinematic body on a static box) may
  // need them now.
  if (!_manifold) {
    if (!m_dispatcher->needsCollision(body0->getCollisionObject(), body1->getCollisionObject())) return;
    _manifold = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
    _ownManifold = true;
  }
  const btCollisionObjectWrapper* boxW = _boxFirst ? body0 : body1;
  const btCollisionObjectWrapper* capW = _boxFirst ? body1 : body0;
  const auto* box = static_cast<const btBoxShape*>(boxW->getCollisionShape());
  const auto* cap = static_cast<const btCapsuleShape*>(capW->getCollisionShape());
  result->setPersistentManifold(_manifold);
  const btScalar breaking = _manifold->getContactBreakingThreshold();
  const btScalar reach = breaking + result->m_closestPointDistanceThreshold;

  const btTransform& boxT = boxW->getWorldTransform();
  const btTransform local = boxT.inverseTimes(capW->getWorldTransform());
  btVector3 up(0, 0, 0);
  up[cap->getUpAxis()] = cap->getHalfHeight();
  const btVector3 a = local(up), b = local(-up);
  const btVector3 half = box->getHalfExtentsWithMargin();
  const btScalar radius = cap->getRadius();

  auto report = [&](btScalar t) {
    const BoxNearest n = NearestOnBox(half, a + (b - a) * t);
    const btScalar depth = n.separation - radius;
    if (depth > reach) return;
    const btVector3 normal = boxT.getBasis() * n.normal;  // out of the box, toward the capsule
    const btVector3 onBox = boxT(n.point);
    // Bullet's contact: the normal on body 1 pointing at body 0, the point on body 1.
    if (_boxFirst) result->addContactPoint(-normal, onBox + normal * depth, depth);
    else result->addContactPoint(normal, onBox, depth);
  };
  const btScalar best = ClosestAlongSegment(half, a, b);
  report(best);
  // A capsule lying along a face touches it from end to end: its ends are contacts too,
  // so it rests steady from its first step.
  const btScalar length = (b - a).length();
  for (const btScalar end : {btScalar(0), btScalar(1)})
    if (std::fabs(end - best) * length > breaking) report(end);
  if (_ownManifold && _manifold->getNumContacts()) result->refreshContactPoints();
}

btCollisionAlgorithm* CapsuleBoxAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                                const btCollisionObjectWrapper* body0,
                                                                                const btCollisionObjectWrapper* body1) {
  void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleBoxAlgorithm));
  return new (mem) CapsuleBoxAlgorithm(ci, body0, body1, m_swapped);
}

}  // namespace engine
