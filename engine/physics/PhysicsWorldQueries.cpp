// Scene queries of the physics world: the closest ray hit and the colliders a sphere
// touches, seen with a layer mask and with or without triggers.
#include "engine/physics/detail/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The direction may have any length but zero. hit may be null when only the yes or no matters, and
// it is left untouched on a miss.
bool PhysicsWorldImpl::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t mask,
                               bool hitTriggers, RaycastHit* hit) {
  const float len = glm::length(direction);
  // The comparisons are negated so that NaN fails them too.
  if (!(len > 1e-12f) || !(maxDistance > 0) || std::isnan(maxDistance)) return false;
  // Brings over transforms changed since the last step, so the ray meets the colliders where the
  // scene has them now.
  SyncTransforms();
  const Vector3 dir = direction / len;
  // An infinite distance becomes 1e6, since Bullet needs a finite end point.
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
      // Bullet reports a hit only if it is no farther than the best so far, so the last child
      // stored belongs to the hit that is kept. It is what lets Resolve name one collider of a
      // compound.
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
    // The fraction runs along the capped ray: 0.25 of a length of 40 is 10.
    hit->distance = cb.m_closestHitFraction * dist;
    hit->collider = colliders[static_cast<size_t>(proxy)].collider;
  }
  return true;
}

// Leaves the slots of the touched colliders in queryScratch, sorted and without repeats, and
// returns their number. The next call overwrites them.
int PhysicsWorldImpl::OverlapSphere(const Vector3& centre, float radius, uint32_t mask, bool hitTriggers) {
  queryScratch.clear();
  if (!(radius >= 0)) return 0;
  SyncTransforms();
  // A radius of 0 is a point test, done with a tiny sphere so that the shape keeps some size.
  btSphereShape sphere(std::max(radius, 1e-4f));
  // Lives on the stack and is never added to the world, so it causes no pairs or events.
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
      // Bullet also reports near misses; a positive distance is a gap.
      if (cp.getDistance() > 0) return 0;
      // The probe can come as either side, and the child index must be taken from the other one.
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
  // Several contact points can name one collider: 5, 2, 5 becomes 2, 5.
  std::sort(queryScratch.begin(), queryScratch.end());
  queryScratch.erase(std::unique(queryScratch.begin(), queryScratch.end()), queryScratch.end());
  return static_cast<int>(queryScratch.size());
}

}  // namespace engine
