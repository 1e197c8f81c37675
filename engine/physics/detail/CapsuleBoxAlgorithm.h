// Private to engine/physics: the contacts between a capsule and a box, worked out in
// the box's own frame. The world registers it with Bullet's dispatcher for both orders
// of the pair; PhysicsWorld.cpp owns the two create functions.
//
// Why our own: Bullet meets this pair with its general convex test, which loses its
// footing against a long box (the road is one box hundreds of metres long). Seen from a
// capsule standing on it, the far corners sit that far away in single precision; the
// test then often reports the road's top face with its normal pointing down, and a
// phone running over it was pushed into the road, losing a jump in three. A capsule is
// a sphere swept along a segment, and a box is a box: the nearest points between them
// come straight from the box's extents, at any length of road.
#pragma once
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <btBulletCollisionCommon.h>

namespace engine {

// The nearest point of a box (half extents `half`, centred on the origin) to a point
// `p` in the box's frame: the point on its surface, the outward normal there, and the
// distance from the surface (metres, negative inside).
struct BoxNearest {
  btVector3 point;
  btVector3 normal;
  btScalar separation;
};
BoxNearest NearestOnBox(const btVector3& half, const btVector3& p);

// Where along the segment a to b (0..1) a point comes closest to the box, or goes
// deepest into it.
btScalar ClosestAlongSegment(const btVector3& half, const btVector3& a, const btVector3& b);

class CapsuleBoxAlgorithm final : public btActivatingCollisionAlgorithm {
 public:
  // boxFirst: body 0 of the pair is the box.
  CapsuleBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                      const btCollisionObjectWrapper* body1, bool boxFirst);
  ~CapsuleBoxAlgorithm() override;

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo& info, btManifoldResult* result) override;
  // No swept contacts: the world steps its bodies without continuous collision.
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return btScalar(1);
  }
  void getAllContactManifolds(btManifoldArray& manifolds) override {
    if (_manifold && _ownManifold) manifolds.push_back(_manifold);
  }

  struct CreateFunc final : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override;
  };

 private:
  btPersistentManifold* _manifold;
  bool _ownManifold = false;
  bool _boxFirst;
};

}  // namespace engine
