// Ray casts and overlap spheres: layer masks, triggers, and colliders found where
// their transforms are now (moved, scaled, or on a rigid body's child).
#include "PhysicsFixture.h"

using namespace engine;

namespace phonerun_test {
namespace {

class QueryTest : public PhysicsTest {};

// Layer numbers, not masks: SetLayer takes them as they are, while a query needs 1u << GROUND.
// Passing GROUND itself as a mask would select bit 3, since 8 is 1 << 3.
constexpr int GROUND = 8, OBSTACLE = 9;

TEST_F(QueryTest, RayWithAMaskHitsOnlyThatLayer) {
  BoxCollider* ground = Ground(GROUND);
  BoxCollider* crate = Box("Crate", {1, 2, 3}, {1, 1, 1}, OBSTACLE);
  RaycastHit hit;
  // The ray starts right above the crate, so the mask alone lets it through. The ground is 1 thick
  // and centred at y -0.5, so its top is at 0 and the distance from y 10 is 10.
  ASSERT_TRUE(Physics::Raycast({1, 10, 3}, Vec3::down, hit, 50, 1u << GROUND));
  EXPECT_EQ(hit.collider, ground);
  EXPECT_NEAR(glm::length(hit.point - Vector3(1, 0, 3)), 0.0f, 1e-4f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
  EXPECT_NEAR(hit.distance, 10.0f, 1e-4f);
  EXPECT_EQ(hit.transform(), ground->transform());

  // The same ray without a mask now stops at the crate, whose top is at 2 + 0.5 = 2.5.
  ASSERT_TRUE(Physics::Raycast({1, 10, 3}, Vec3::down, hit));
  EXPECT_EQ(hit.collider, crate) << "the default mask sees every layer but Ignore Raycast";
  EXPECT_NEAR(hit.point.y, 2.5f, 1e-4f);

  // This overload has no hit, so the third argument is the length: from y 10 a ray of 5 ends at y
  // 5, above everything in the scene.
  EXPECT_FALSE(Physics::Raycast({1, 10, 3}, Vec3::down, 5.0f, 1u << GROUND)) << "too short";
  EXPECT_FALSE(Physics::Raycast({1, 10, 3}, Vec3::up, 50.0f));
  EXPECT_FALSE(Physics::Raycast({1, 10, 3}, Vec3::zero, 50.0f)) << "no direction, no hit";
}

// A level's road is one box nearly a kilometre long: the finger's ray finds it
// everywhere, as it finds the boxes of a rigid body with several, each by its own
// collider.
TEST_F(QueryTest, RaysFindARoadAKilometreLongEverywhereAndEachBoxOfABody) {
  // Centred at z 441 and 922 long, the road runs from z -20 to 902; its top is at y 0 and its
  // sides at x -3.5 and 3.5. The grid below keeps inside those edges.
  BoxCollider* road = Box("Road", {0, -0.25f, 441}, {7, 0.5f, 922}, GROUND);
  int missed = 0;
  // Over 30,000 rays are cast, so misses are counted and checked once instead of each reporting
  // its own failure.
  for (float z = -15; z < 900; z += 1.0f)
    for (float x = -3.4f; x <= 3.4f; x += 0.2f) {
      RaycastHit hit;
      if (!Physics::Raycast({x, 3, z}, Vec3::down, hit, 6, 1u << GROUND) || hit.collider != road ||
          std::fabs(hit.point.y) > 1e-3f || hit.normal.y < 0.999f)
        ++missed;
    }
  EXPECT_EQ(missed, 0);
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, -0.1f, 20}, Vec3::down, hit, 6, 1u << GROUND)) << "from inside, no face is met";
  // The ray runs at half the road's height and meets the end face at 441 - 461 = -20; the normal
  // points back against it.
  ASSERT_TRUE(Physics::Raycast({0, -0.25f, -40}, Vec3::forward, hit, 100, 1u << GROUND)) << "its end, head on";
  EXPECT_NEAR(hit.point.z, -20.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);

  GameObject* body = Make("Body");
  body->transform()->SetPosition({20, 1, 0});
  body->AddComponent<Rigidbody>()->SetUseGravity(false);
  BoxCollider* parts[2];
  for (int i = 0; i < 2; ++i) {
    GameObject* part = Make(i ? "Right" : "Left", body->transform());
    // With the body at x 20 the parts stand at x 18.5 and 21.5, where the rays below come down.
    // Only the right one is turned, so each box must keep its own pose within the body.
    part->transform()->SetLocalPosition({i ? 1.5f : -1.5f, 0, 0});
    part->transform()->SetLocalRotation(glm::quat(glm::vec3(0, 0, i ? 0.5f : 0.0f)));
    parts[i] = part->AddComponent<BoxCollider>();
  }
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(Physics::Raycast({i ? 21.5f : 18.5f, 10, 0}, Vec3::down, hit)) << i;
    EXPECT_EQ(hit.collider, parts[i]) << i;
  }
  // The mask is every layer but GROUND. At x 20 the ray passes 1.5 from the centre of either part,
  // so a hit would mean the body is treated as one filled shape.
  EXPECT_FALSE(Physics::Raycast({20, 10, 0}, Vec3::down, hit, 50, ~(1u << GROUND))) << "between the two";
}

TEST_F(QueryTest, ALayerChangeIsSeenByTheNextQueryAndABadLayerIsRefused) {
  Ground(GROUND);
  BoxCollider* crate = Box("Crate", {0, 2, 0}, {1, 1, 1}, OBSTACLE);
  GameObject* ball = Ball("Ball", {3, 2, 0})->gameObject();
  RaycastHit hit;
  // No physics step between the change and the query, for a static collider and for
  // one on a rigid body.
  crate->gameObject()->SetLayer(GROUND);
  ball->SetLayer(GROUND);
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vec3::down, hit, 50, 1u << GROUND));
  EXPECT_EQ(hit.collider, crate);
  // Ball returns the body and not its collider, so the hit is recognised by its transform.
  ASSERT_TRUE(Physics::Raycast({3, 10, 0}, Vec3::down, hit, 50, 1u << GROUND));
  EXPECT_EQ(hit.transform(), ball->transform());
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vec3::down, 50, 1u << OBSTACLE));

  LogCapture bad;
  // 32 and -1 lie just outside the two ends of the range. A layer is used as a shift count in
  // masks, and shifting a 32-bit value by either is undefined in C++.
  crate->gameObject()->SetLayer(32);
  crate->gameObject()->SetLayer(-1);
  EXPECT_EQ(crate->gameObject()->layer(), GROUND);
  EXPECT_EQ(bad.CountContaining("is not a layer (0-31)"), 2u);
}

TEST_F(QueryTest, RaysSeeTriggersUnlessTold) {
  Ground();
  BoxCollider* zone = Trigger("Zone", {0, 2, 0}, {2, 1, 2});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vec3::down, hit));
  EXPECT_EQ(hit.collider, zone);
  // The trigger argument comes last, so length and mask have to be spelled out to reach it.
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vec3::down, hit, Physics::Infinity, Physics::AllLayers,
                               QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider->gameObject()->name, "Ground");
}

TEST_F(QueryTest, OverlapSphereReturnsCollidersOnAllLayersInside) {
  // The sphere has radius 1 around the origin. B's centre is 1.2 away, but its lower face is at y
  // 0.7, so it counts: shapes are tested, not centres. Far begins at x 4.5.
  BoxCollider* a = Box("A", {1, 0, 0}, {1, 1, 1}, 0);
  BoxCollider* b = Box("B", {0, 1.2f, 0}, {1, 1, 1}, OBSTACLE);
  BoxCollider* t = Trigger("T", {0, 0, -1}, {1, 1, 1});
  Box("Far", {5, 0, 0}, {1, 1, 1}, GROUND);
  // A collider on a rigid body's child.
  GameObject* body = Make("Body");
  // The body is 10 up and its child 10 below it, which puts the sphere collider at (-1, 0, 0).
  // Testing at the body's own position would miss it.
  body->transform()->SetPosition({-1, 10, 0});
  body->AddComponent<Rigidbody>()->SetUseGravity(false);
  GameObject* child = Make("Child", body->transform());
  child->transform()->SetLocalPosition({0, -10, 0});
  child->SetLayer(GROUND);
  auto* s = child->AddComponent<SphereCollider>();

  std::vector<Collider*> found = Physics::OverlapSphere(Vec3::zero, 1.0f);
  // The query promises no order, so both lists are sorted by address before they are compared.
  std::sort(found.begin(), found.end());
  std::vector<Collider*> expected{a, b, t, s};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(found, expected);

  EXPECT_EQ(Physics::OverlapSphere(Vec3::zero, 1.0f, 1u << OBSTACLE), std::vector<Collider*>{b});
  Collider* buffer[2];
  // Four colliders overlap but the buffer has two slots: the result is the number written, not the
  // number found.
  EXPECT_EQ(Physics::OverlapSphereNonAlloc(Vec3::zero, 1.0f, buffer), 2) << "as many as fit";
  EXPECT_TRUE(Physics::OverlapSphere({0, 50, 0}, 1.0f).empty());
}

TEST_F(QueryTest, DisabledCollidersAndInactiveObjectsAreNotFound) {
  BoxCollider* a = Box("A", Vec3::zero, {1, 1, 1});
  BoxCollider* b = Box("B", {0, 0.2f, 0}, {1, 1, 1});
  // Both boxes contain the sphere's centre, so only the two switches, one on the collider and one
  // on its object, can keep them out of the results.
  a->SetEnabled(false);
  b->gameObject()->SetActive(false);
  EXPECT_TRUE(Physics::OverlapSphere(Vec3::zero, 1.0f).empty());
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vec3::down, 50.0f));
  a->SetEnabled(true);
  EXPECT_EQ(Physics::OverlapSphere(Vec3::zero, 1.0f), std::vector<Collider*>{a});
}

TEST_F(QueryTest, AStaticColliderMovedByItsTransformIsHitWhereItIsNow) {
  // The road starts below the first ray, so a query still using the old place would hit it at y
  // -1.5.
  BoxCollider* road = Box("Road", {0, -2, 0}, {4, 1, 4});
  road->transform()->SetPosition({20, -0.5f, 0});  // as a tween would raise a side road
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vec3::down, hit, 50));
  ASSERT_TRUE(Physics::Raycast({20, 10, 0}, Vec3::down, hit, 50));
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);

  Rigidbody* ball = Ball("Ball", {20, 3, 0}, 0.5f, true);
  // 150 steps of 0.02 s give the ball 3 s to fall and settle with its centre one radius, 0.5,
  // above the road's top at 0.
  StepPhysics(150);
  EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.02f) << "a body lands on it there too";
}

TEST_F(QueryTest, CollidersFollowWhateverMovesTheirAncestors) {
  // A box two levels below a root, moved in every way a tween, a script or a
  // re-parenting can, with reads and steps in between or not; the root bare, and
  // the root carrying a kinematic body (an animated part of a moving obstacle).
  struct Case {
    const char* what;
    // A plain function pointer, so that a case can be recognised by comparing pointers below.
    // Every move must bring the leaf from x 0 to x 8, where the second ray looks.
    void (*move)(Transform* root, Transform* middle, Transform* other);
  } cases[] = {
      {"root moved", [](Transform* r, Transform*, Transform*) { r->SetPosition({8, 0, 0}); }},
      {"root moved twice", [](Transform* r, Transform*, Transform*) {
         r->SetPosition({3, 0, 0});
         r->SetPosition({8, 0, 0});
       }},
      {"middle moved after root was read", [](Transform* r, Transform* m, Transform*) {
         // The root is read between the two moves, so a position worked out then must not hold the
         // leaf back: 4 + 4 = 8.
         r->SetPosition({4, 0, 0});
         (void)r->position();
         m->SetLocalPosition({4, 0, 0});
       }},
      {"root moved while middle is stale", [](Transform* r, Transform* m, Transform*) {
         // The middle's offset of 1 is set first and the root moves twice after it, so the leaf
         // ends at 7 + 1 = 8.
         m->SetLocalPosition({1, 0, 0});
         r->SetPosition({2, 0, 0});
         r->SetPosition({7, 0, 0});
       }},
      {"re-parented", [](Transform*, Transform* m, Transform* o) { m->SetParent(o, false); }},
  };
  for (const bool body : {false, true})
  for (const Case& c : cases) {
    SCOPED_TRACE(body ? "under a kinematic body" : "static");
    GameObject* root = Make("Root");
    if (body) root->AddComponent<Rigidbody>()->SetIsKinematic(true);
    GameObject* middle = Make("Middle", root->transform());
    GameObject* other = Make("Other");
    // The new parent already stands at x 8, and the middle has no offset of its own, so
    // re-parenting alone takes the leaf there.
    other->transform()->SetPosition({8, 0, 0});
    GameObject* leaf = Make("Leaf", middle->transform());
    auto* box = leaf->AddComponent<BoxCollider>();
    // Physics first takes in the box at x 0, and the ray after it proves that; otherwise the later
    // miss at x 0 would show nothing.
    StepPhysics(1);
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vec3::down, 50.0f)) << c.what;
    c.move(root->transform(), middle->transform(), other->transform());
    // Only the first case steps after its move; the others are queried at once, so the queries
    // themselves must pick up the new pose.
    if (c.move == cases[0].move) StepPhysics(1);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vec3::down, 50.0f)) << c.what;
    ASSERT_TRUE(Physics::Raycast({8, 10, 0}, Vec3::down, hit, 50.0f)) << c.what;
    EXPECT_EQ(hit.collider, box) << c.what;
    // Both trees go, at once: after re-parenting the leaf belongs to the other object, and a box
    // left at x 8 would answer the next case's ray.
    Object::DestroyImmediate(root);
    Object::DestroyImmediate(other);
  }
}

TEST_F(QueryTest, AColliderFollowsItsTransformsScale) {
  BoxCollider* box = Box("Box", Vec3::zero, {1, 1, 1});
  EXPECT_FALSE(Physics::Raycast({1.5f, 10, 0}, Vec3::down, 50.0f));
  // The unit box reached only x 0.5. Scaled by 4 it reaches x 2, and scaled by 2 in height its top
  // is at y 1.
  box->transform()->SetLocalScale({4, 2, 4});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({1.5f, 10, 0}, Vec3::down, hit, 50));
  EXPECT_NEAR(hit.point.y, 1.0f, 1e-4f);

  // A scaled body collides at its new size.
  Ground();
  Rigidbody* ball = Ball("Ball", {10, 3, 0}, 0.5f, true);
  // Radius 0.5 times 3 is 1.5, the height at which the centre must come to rest on the ground.
  ball->transform()->SetLocalScale({3, 3, 3});
  StepPhysics(150);
  EXPECT_NEAR(ball->transform()->position().y, 1.5f, 0.03f);
}

TEST_F(QueryTest, MeshColliderIsHitOnItsTriangles) {
  GameObject* go = Make("Ramp");
  go->transform()->SetPosition({0, 1, 0});
  auto* mesh = go->AddComponent<MeshCollider>();
  // Two triangles form a level square, both wound to face up. The ray and the ball below come down
  // where x equals z, on the edge they share, so a gap along that seam would show.
  mesh->SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({2, 10, 2}, Vec3::down, hit, 50));
  EXPECT_EQ(hit.collider, mesh);
  EXPECT_NEAR(hit.point.y, 1.0f, 1e-4f);
  Rigidbody* ball = Ball("Ball", {0, 4, 0}, 0.5f, true);
  StepPhysics(150);
  EXPECT_NEAR(ball->transform()->position().y, 1.5f, 0.03f);

  LogCapture bad;
  GameObject* broken = Make("Broken");
  // There is one vertex but the indices reach 2, so the mesh must be reported, once, and the steps
  // afterwards must still run with the object in the scene.
  broken->AddComponent<MeshCollider>()->SetMesh({{0, 0, 0}}, {0, 1, 2});
  EXPECT_EQ(bad.CountContaining("[Physics] mesh collider on Broken"), 1u);
  StepPhysics(2);
}

}  // namespace
}  // namespace phonerun_test
