/*
 * Checks how transforms combine: world and local poses, reparenting, sibling order, path lookup,
 * Euler angle conversion and the placing of copies. Results pass through floating-point rotations,
 * so poses are compared component by component within a small tolerance. The hierarchy tests build
 * objects through the fixture, while the angle test is plain maths and needs no engine.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"

using namespace engine;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class Transforms : public phonerun_test::EngineTest {};

TEST_F(Transforms, WorldPoseComposesDownTheHierarchy) {
  auto* root = Make("root");
  auto* child = Make("child", root->transform());
  root->transform()->SetLocalPosition({1, 2, 3});
  root->transform()->SetLocalEulerAngles({0, 90, 0});
  root->transform()->SetLocalScale({2, 2, 2});
  child->transform()->SetLocalPosition({0, 0, 1});
  // Yaw 90 turns forward (+z) to the right (+x).
  ExpectNear(child->transform()->position(), {3, 2, 3});
  ExpectNear(child->transform()->forward(), {1, 0, 0});
  // The child's local point worked through: (0,0,1) scaled by 2 is (0,0,2), yaw 90 makes it
  // (2,0,0), and adding the root's position gives (3,2,3).
  ExpectNear(root->transform()->TransformPoint({0, 0, 1}), {3, 2, 3});
  ExpectNear(root->transform()->InverseTransformPoint({3, 2, 3}), {0, 0, 1});
  ExpectNear(child->transform()->lossyScale(), {2, 2, 2});
  // Moving the parent moves the cached child pose too.
  root->transform()->SetPosition({0, 0, 0});
  ExpectNear(child->transform()->position(), {2, 0, 0});
}

TEST_F(Transforms, SetParentKeepsWorldPoseOrLocalPose) {
  auto* a = Make("a");
  auto* b = Make("b");
  a->transform()->SetPosition({5, 0, 0});
  b->transform()->SetPosition({0, 0, 2});
  // Keeping the world pose rewrites the local one: (0,0,2) less the parent's (5,0,0) is (-5,0,2).
  b->transform()->SetParent(a->transform(), true);
  ExpectNear(b->transform()->position(), {0, 0, 2});
  ExpectNear(b->transform()->localPosition(), {-5, 0, 2});
  // Here the local numbers are kept, so the same (-5,0,2) is now read as a world position and the
  // object jumps.
  b->transform()->SetParent(nullptr, false);
  ExpectNear(b->transform()->position(), {-5, 0, 2});
  // An object that loses its parent joins the end of the scene's root list.
  EXPECT_EQ(engine->activeScene().roots().back().get(), b);
}

TEST_F(Transforms, ChildrenKeepSiblingOrderAndPathsFindThem) {
  auto* root = Make("root");
  auto* x = Make("x", root->transform());
  auto* y = Make("y", root->transform());
  Make("deep", y->transform());
  EXPECT_EQ(root->transform()->GetChild(0), x->transform());
  y->transform()->SetAsFirstSibling();
  EXPECT_EQ(root->transform()->GetChild(0), y->transform());
  // Moving y to the front pushes x from index 0 to 1.
  EXPECT_EQ(x->transform()->GetSiblingIndex(), 1);
  // The path starts below the transform it is called on, with one name per level; a path that
  // matches nothing gives null.
  EXPECT_EQ(root->transform()->Find("y/deep")->gameObject()->name, "deep");
  EXPECT_EQ(root->transform()->Find("nope"), nullptr);
}

TEST(EulerAngles, RoundTripInTheEnginesOrder) {
  const Vector3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 45, 0}, {0, 0, 60}, {10, 20, 30}, {80, 170, 300}, {0, 270, 0}};
  for (const auto& e : cases) {
    const Quaternion q = EulerToQuat(e);
    const Quaternion back = EulerToQuat(QuatToEuler(q));
    // Rotations are compared, not angles, since different angles can describe the same turn. A
    // quaternion and its negative are also the same rotation, hence the absolute value of the dot
    // product.
    EXPECT_NEAR(std::fabs(glm::dot(q, back)), 1.0f, 1e-4f) << e.x << "," << e.y << "," << e.z;
  }
  // z first, then x, then y: pitch then yaw of forward.
  ExpectNear(EulerToQuat({90, 0, 0}) * Vec3::forward, {0, -1, 0});
  ExpectNear(EulerToQuat({0, 0, 90}) * Vec3::right, {0, 1, 0});
  ExpectNear(LookRotation({1, 0, 0}) * Vec3::forward, {1, 0, 0});
}

}  // namespace

namespace {

TEST_F(Transforms, InstantiatePlacesTheCopyInWorldOrLocalTerms) {
  auto tmpl = GameObject::CreateDormant("tmpl");
  tmpl->transform()->SetLocalPosition({1, 0, 0});
  auto* parent = Make("parent");
  parent->transform()->SetPosition({10, 0, 0});
  parent->transform()->SetLocalEulerAngles({0, 90, 0});

  // With false, the template's local position is applied under the parent: yaw 90 turns (1,0,0)
  // into (0,0,-1), and adding (10,0,0) gives (10,0,-1).
  GameObject* local = Instantiate(tmpl.get(), parent->transform(), false);
  ExpectNear(local->transform()->localPosition(), {1, 0, 0});
  ExpectNear(local->transform()->position(), {10, 0, -1});

  // With true, the copy stays at the template's own world position and the parent's pose does not
  // move it.
  GameObject* kept = Instantiate(tmpl.get(), parent->transform(), true);
  ExpectNear(kept->transform()->position(), {1, 0, 0});

  // The position and rotation given are in world terms even though a parent is passed.
  GameObject* at = Instantiate(tmpl.get(), Vector3(3, 4, 5), EulerToQuat({0, 180, 0}), parent->transform());
  ExpectNear(at->transform()->position(), {3, 4, 5});
  ExpectNear(at->transform()->forward(), {0, 0, -1});
  EXPECT_EQ(at->transform()->parent(), parent->transform());

  // The quaternion takes w first, so this is the identity rotation; without a parent the copy
  // becomes a root.
  GameObject* root = Instantiate(tmpl.get(), Vector3(0, 2, 0), Quaternion(1, 0, 0, 0));
  ExpectNear(root->transform()->position(), {0, 2, 0});
  EXPECT_EQ(root->transform()->parent(), nullptr);
}

}  // namespace
