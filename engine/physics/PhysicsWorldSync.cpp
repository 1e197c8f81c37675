// Transforms and the simulation kept in step: the world watches the transforms of its
// colliders and bodies, moves Bullet's objects after the ones that moved, and writes
// the dynamic bodies back to their transforms after a step.
#include "engine/physics/detail/PhysicsWorldImpl.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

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
    // Room to free every slot: a collider or body removed mid-run never grows the list.
    freeWatched.reserve(watched.capacity());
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

void PhysicsWorldImpl::SyncCollider(int idx) {
  ColliderProxy& p = colliders[static_cast<size_t>(idx)];
  const uint64_t st = p.transform->changeStamp();
  const int layer = p.go->layer();
  if (st != p.stamp) {
    p.stamp = st;
    const Vector3 scale = p.transform->lossyScale();
    if (scale != p.scale) {
      p.scale = scale;
      if (!ResizeColliderShape(idx)) RebuildColliderShape(idx);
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

}  // namespace engine
