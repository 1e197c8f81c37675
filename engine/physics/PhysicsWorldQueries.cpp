// Scene queries of the physics world: the closest ray hit and the colliders a sphere
// touches, seen with a layer mask and with or without triggers.
#include "engine/physics/detail/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Finds the closest hit and returns whether there was one. The direction need not be unit length,
// and hit may be null when only the answer matters; it is left untouched on a miss.
bool PhysicsWorldImpl::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t mask,
                               bool hitTriggers, RaycastHit* hit) {
  const float len = glm::length(direction);
  // The comparisons are negated so that a NaN length fails as a zero one does.
  if (!(len > 1e-12f) || !(maxDistance > 0) || std::isnan(maxDistance)) return false;
  // Transforms changed since the last sync must reach Bullet's objects first, or the ray would
  // meet them at their old poses.
  SyncTransforms();
  const Vector3 dir = direction / len;
  // An infinite distance is allowed, but the ray needs a finite end: the hit fraction is
  // multiplied by this length to give the distance.
  const float dist = std::min(maxDistance, 1e6f);
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
  struct Ray final : btCollisionWorld::ClosestRayResultCallback {
    const PhysicsWorldImpl* w;
    uint32_t mask;
    bool triggers;
    int child = -1;
    Ray(const PhysicsWorldImpl* w_, const btVector3& a, const btVector3& b, uint32_t m, bool t)
        : ClosestRayResultCallback(a, b), w(w_), mask(m), triggers(t) {}
    // Filters objects and also tests boxes as a side effect: false for a box means it has been
    // dealt with here, hit or not.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      const ObjectInfo o = w->Describe(object);
      if (o.empty || (o.trigger && !triggers)) return false;
      // Bit n of the mask stands for layer n: mask 8 shifted by layer 3 leaves 1, so the object is
      // seen.
      if (!((mask >> static_cast<uint32_t>(o.layer)) & 1u)) return false;
      // Boxes are met here, exactly: Bullet's ray against a box is an iterative cast
      // that misses a box as long as a road (one ray in eight straight down onto a
      // 900 m one). Everything else goes on to Bullet's own test.
      return !const_cast<Ray*>(this)->HitBoxes(object);
    }
    // For a compound, Bullet passes the child's index in m_triangleIndex. It is kept for Resolve
    // to find the collider; -1 stands for a shape that is not a child.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    // True when the object is a box or a compound of boxes, tested here.
    bool HitBoxes(const btCollisionObject* object) {
      const btCollisionShape* shape = object->getCollisionShape();
      const btTransform& pose = object->getWorldTransform();
      if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        HitBox(object, static_cast<const btBoxShape*>(shape), pose, -1);
        return true;
      }
      if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return false;
      const auto* compound = static_cast<const btCompoundShape*>(shape);
      // All children are checked before the first is tested, so a mixed compound goes whole to
      // Bullet and never leaves a hit half recorded here.
      for (int i = 0; i < compound->getNumChildShapes(); ++i)
        if (compound->getChildShape(i)->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
      for (int i = 0; i < compound->getNumChildShapes(); ++i)
        HitBox(object, static_cast<const btBoxShape*>(compound->getChildShape(i)), pose * compound->getChildTransform(i), i);
      return true;
    }
    // The slab test in the box's own frame; a ray that starts inside sees no face, as
    // Bullet's own test does not.
    void HitBox(const btCollisionObject* object, const btBoxShape* box, const btTransform& pose, int index) {
      const btTransform toLocal = pose.inverse();
      // d spans the whole ray and is not normalised, so t values are fractions of the ray and
      // compare directly with m_closestHitFraction.
      const btVector3 a = toLocal * m_rayFromWorld, d = toLocal * m_rayToWorld - a;
      const btVector3 he = box->getHalfExtentsWithMargin();
      // Starting leave at the closest hit so far rejects boxes that lie behind it.
      btScalar enter = 0, leave = m_closestHitFraction;
      int axis = -1;
      for (int k = 0; k < 3; ++k) {
        // Parallel to this pair of faces: the ray misses if it starts outside them, otherwise they
        // set no limit and dividing by d is avoided.
        if (std::fabs(d[k]) < btScalar(1e-12)) {
          if (a[k] < -he[k] || a[k] > he[k]) return;
          continue;
        }
        // Falling from y = 10 to -10 onto a box of half height 1, a is 10 and d is -20: the values
        // are 0.55 and 0.45, swapped so that the ray enters at 0.45, 9 units down.
        btScalar t0 = (-he[k] - a[k]) / d[k], t1 = (he[k] - a[k]) / d[k];
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
          enter = t0;
          axis = k;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return;
      }
      // The axis is still -1 when no face was crossed after the start, as for a ray that begins
      // inside.
      if (axis < 0 || enter >= m_closestHitFraction) return;
      btVector3 n(0, 0, 0);
      // The face entered looks back against the ray: moving down, d is negative and the normal is
      // +1.
      n[axis] = d[axis] > 0 ? btScalar(-1) : btScalar(1);
      // Fills the fields Bullet's own result would fill, so hasHit works for both kinds of hit,
      // and whatever is tested later must be closer than this.
      m_closestHitFraction = enter;
      m_collisionObject = object;
      m_hitNormalWorld = pose.getBasis() * n;
      m_hitPointWorld.setInterpolate3(m_rayFromWorld, m_rayToWorld, enter);
      child = index;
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

// Leaves the touched colliders' indices in queryScratch, ascending and without repeats, and
// returns their count. The next call overwrites them, so the caller must read them before querying
// again.
int PhysicsWorldImpl::OverlapSphere(const Vector3& centre, float radius, uint32_t mask, bool hitTriggers) {
  queryScratch.clear();
  // Also turns away a NaN radius. Zero is allowed and becomes a tiny sphere below, a point test in
  // effect.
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
      // Bullet can report points that are still apart; only a distance of zero or less is a touch.
      if (cp.getDistance() > 0) return 0;
      // The probe may come as either object of the pair, and the child index must be taken from
      // the side that isn't the probe.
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
  // One collider can give several contact points. Sorting puts repeats side by side for unique: 5,
  // 2, 5 becomes 2, 5 and the count is 2.
  std::sort(queryScratch.begin(), queryScratch.end());
  queryScratch.erase(std::unique(queryScratch.begin(), queryScratch.end()), queryScratch.end());
  return static_cast<int>(queryScratch.size());
}

}  // namespace engine
