// Which collision objects may pair (layers, triggers, the parts of one body), what a
// collision object stands for, and how the friction and bounce of two touching
// materials combine into the contact's.
#include "engine/physics/detail/PhysicsWorldImpl.h"

#include <algorithm>

#include "engine/physics/PhysicMaterial.h"

namespace engine {

namespace {

// Anything outside 0 to 3 counts as mode 0, which also covers 4 to 15, the values a four-bit field
// could still hold.
int CombinePriority(int mode) { return mode < 0 || mode > 3 ? 0 : mode; }

// When the two materials ask for different modes, the one with the higher number decides for both.
// For values 0.6 and 0.2, Minimum gives 0.2, Multiply 0.12, Maximum 0.6 and Average 0.4.
btScalar Combine(btScalar a, btScalar b, int modeA, int modeB) {
  const int mode = std::max(CombinePriority(modeA), CombinePriority(modeB));
  switch (static_cast<PhysicMaterialCombine>(mode)) {
    case PhysicMaterialCombine::Minimum: return std::min(a, b);
    case PhysicMaterialCombine::Multiply: return a * b;
    case PhysicMaterialCombine::Maximum: return std::max(a, b);
    case PhysicMaterialCombine::Average: break;
  }
  return (a + b) * btScalar(0.5);
}

// Combine modes live in the third user index: friction in bits 0-3, bounce in 4-7.
int FrictionMode(const btCollisionObject* o) { return o->getUserIndex3() < 0 ? 0 : (o->getUserIndex3() & 15); }

// A negative index means no modes were packed; Bullet starts it at -1. A packed 33 reads as bounce
// 2 and friction 1.
int BounceMode(const btCollisionObject* o) { return o->getUserIndex3() < 0 ? 0 : ((o->getUserIndex3() >> 4) & 15); }

}  // namespace

// Reads only what ApplyMaterial left on the two objects, so a changed material has no effect here
// until it is applied again.
btScalar CombinedFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return Combine(a->getFriction(), b->getFriction(), FrictionMode(a), FrictionMode(b));
}

btScalar CombinedRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return Combine(a->getRestitution(), b->getRestitution(), BounceMode(a), BounceMode(b));
}

// Asked by Bullet for a new overlap and by RemoveUnallowedPairs for existing ones, so both follow
// the same rules.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
  return w->PairAllowed(w->Describe(a), w->Describe(b));
}

// The second user index tells what the first one counts: a slot in colliders for an object of a
// single collider, a slot in bodies for a rigid body.
ObjectInfo PhysicsWorldImpl::Describe(const btCollisionObject* o) const {
  ObjectInfo info;
  const int i = o->getUserIndex();
  if (o->getUserIndex2() == kOwnObject) {
    const ColliderProxy& p = colliders[static_cast<size_t>(i)];
    info.layer = p.layer;
    info.body = p.body;
    info.trigger = p.trigger;
    // Such an object can still belong to a body, and then it is dynamic when that body is not
    // kinematic.
    info.dynamic = p.body >= 0 && !bodies[static_cast<size_t>(p.body)].kinematic;
  } else if (o->getUserIndex2() == kBodyObject) {
    const BodyProxy& bp = bodies[static_cast<size_t>(i)];
    info.layer = bp.layer;
    info.body = i;
    info.dynamic = !bp.kinematic;
    // A body whose solids are all gone stays an object but must not pair with anything.
    info.empty = bp.solids.empty();
  } else {
    info.empty = true;  // a query object: never paired
  }
  return info;
}

// The answer is the same with a and b exchanged. A trigger may meet a kinematic body, while two
// solids need at least one dynamic side.
bool PhysicsWorldImpl::PairAllowed(const ObjectInfo& a, const ObjectInfo& b) const {
  if (a.empty || b.empty) return false;
  if (a.body < 0 && b.body < 0) return false;  // two static colliders never meet
  if (a.body >= 0 && a.body == b.body) return false;
  if (!Collides(a.layer, b.layer)) return false;
  if (!a.trigger && !b.trigger && !a.dynamic && !b.dynamic) return false;  // nothing to push
  return true;
}

// Turns a Bullet object and child index into a slot in colliders, or -1 if it stands for none.
// This relies on child i of the compound being solids[i], so both must keep the same order.
int PhysicsWorldImpl::Resolve(const btCollisionObject* o, int childIndex) const {
  const int i = o->getUserIndex();
  if (o->getUserIndex2() == kOwnObject) return i;
  if (o->getUserIndex2() != kBodyObject) return -1;
  const BodyProxy& b = bodies[static_cast<size_t>(i)];
  if (b.solids.empty()) return -1;
  if (b.compound && childIndex >= 0 && childIndex < static_cast<int>(b.solids.size()))
    return b.solids[static_cast<size_t>(childIndex)];
  // A body with one solid ignores the index. An index outside the compound, such as the -1 passed
  // by the trigger sweep, falls back to the first solid.
  return b.solids[0];
}

// Without a material the friction is 0.6, the bounce 0 and both modes 0.
void PhysicsWorldImpl::ApplyMaterial(btCollisionObject* o, const Collider* c) const {
  const PhysicMaterial* m = c ? c->sharedMaterial() : nullptr;
  o->setFriction(m ? m->dynamicFriction() : 0.6f);
  o->setRestitution(m ? m->bounciness() : 0.0f);
  const int f = m ? static_cast<int>(m->frictionCombine()) : 0;
  const int b = m ? static_cast<int>(m->bounceCombine()) : 0;
  // Friction mode 1 and bounce mode 2 pack to 1 | 32 = 33. Each mode has to fit in four bits, or
  // friction would spill into bounce.
  o->setUserIndex3(f | (b << 4));
}

void PhysicsWorldImpl::RefreshMaterials() {
  for (auto& p : colliders)
    if (p.live && p.object) ApplyMaterial(p.object, p.collider);
  for (int bi : liveBodies) {
    BodyProxy& b = bodies[static_cast<size_t>(bi)];
    // One Bullet body has a single friction and bounce, so a compound takes those of its first
    // solid.
    ApplyMaterial(b.body, b.solids.empty() ? nullptr : colliders[static_cast<size_t>(b.solids[0])].collider);
  }
}

void PhysicsWorldImpl::RemoveUnallowedPairs() {
  struct Remover final : btOverlapCallback {
    const PairFilter* f;
    // Returning true tells Bullet to drop the pair from its cache.
    bool processOverlap(btBroadphasePair& pair) override { return !f->needBroadphaseCollision(pair.m_pProxy0, pair.m_pProxy1); }
  } remover;
  remover.f = &filter;
  broadphase.getOverlappingPairCache()->processAllOverlappingPairs(&remover, &dispatcher);
}

// Both rows of the matrix change together, so the order of the layers does not matter. Layers must
// lie in 0 to 31, as each is a bit of a 32-bit word.
void PhysicsWorldImpl::SetIgnoreLayerCollision(int a, int b, bool ignore) {
  const uint32_t ba = 1u << static_cast<uint32_t>(a), bb = 1u << static_cast<uint32_t>(b);
  if (ignore) {
    collides[static_cast<size_t>(a)] &= ~bb;
    collides[static_cast<size_t>(b)] &= ~ba;
    RemoveUnallowedPairs();  // pairs the matrix no longer allows end now
  } else {
    // Read before the bits are set; afterwards it would always be true and the pairs would not be
    // looked for again.
    const bool was = Collides(a, b);
    collides[static_cast<size_t>(a)] |= bb;
    collides[static_cast<size_t>(b)] |= ba;
    if (was) return;
    // Bullet only looks for new pairs when a proxy is inserted: insert again every
    // moving object on either layer (a static pair needs one of them).
    for (int bi : liveBodies) {
      const BodyProxy& bp = bodies[static_cast<size_t>(bi)];
      if (bp.layer == a || bp.layer == b) ReinsertBody(bi);
    }
    for (auto& p : colliders)
      if (p.live && p.object && p.body >= 0 && (p.layer == a || p.layer == b)) ReinsertObject(p.object);
  }
}

}  // namespace engine
