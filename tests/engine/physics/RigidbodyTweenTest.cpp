// Body tweens: they run in the fixed step and move the body with physics-aware moves.
#include "PhysicsFixture.h"
#include "engine/physics/RigidbodyTweens.h"

using namespace engine;

namespace phonerun_test {
namespace {

class RigidbodyTweenTest : public PhysicsTest {};

TEST_F(RigidbodyTweenTest, MoveRunsInFixedStepsAndEndsOnTheTarget) {
  Rigidbody* rb = Ball("Ball", {0, 1, 0});
  bool done = false;
  DOMove(rb, {0, 1, 10}, 1.0f).SetEase(Ease::Linear).OnComplete([&done] { done = true; });
  StepPhysics(25);
  // 25 steps are 0.5 s, half of the 10 units. One step covers 0.2, so the tolerance allows about
  // two steps of lag.
  EXPECT_NEAR(rb->transform()->position().z, 5.0f, 0.45f);
  StepPhysics(30);
  EXPECT_TRUE(done);
  EXPECT_NEAR(glm::length(rb->transform()->position() - Vector3(0, 1, 10)), 0.0f, 1e-4f);

  // Time stopped: fixed steps stop, and the tween with them.
  DOMoveX(rb, 5.0f, 1.0f);
  Time::SetTimeScale(0);
  StepPhysics(30);
  // Exact equality holds because no step may have moved the body at all.
  EXPECT_EQ(rb->transform()->position().x, 0.0f);
  Time::SetTimeScale(1);
}

TEST_F(RigidbodyTweenTest, ATweenedBodyStopsAtAWall) {
  Rigidbody* rb = Ball("Ball", {0, 1, 0}, 0.5f);
  BoxCollider* wall = Box("Wall", {0, 1, 5}, {4, 4, 1});
  AddRec(wall);
  DOMove(rb, {0, 1, 10}, 1.0f);
  StepPhysics(60);
  // The wall's near face is at 5 - 0.5 = 4.5, and the ball's radius of 0.5 stops its centre at 4,
  // though the target is 10.
  EXPECT_NEAR(rb->transform()->position().z, 4.0f, 0.01f);
  EXPECT_EQ(Rec(wall)->collisions, 1);
}

TEST_F(RigidbodyTweenTest, PathVisitsEveryPointAtAnEvenSpeed) {
  Rigidbody* rb = Ball("Ball", {0, 1, 0});
  const Vector3 points[] = {{0, 1, 5}, {5, 1, 5}};
  // The two legs are 5 units each, so at even speed the corner is reached after 1 s, or 50 steps.
  Tween t = DOPath(rb, points, 2.0f).SetEase(Ease::Linear);
  StepPhysics(50);
  EXPECT_NEAR(glm::length(rb->transform()->position() - points[0]), 0.0f, 0.15f);
  StepPhysics(55);
  EXPECT_NEAR(glm::length(rb->transform()->position() - points[1]), 0.0f, 1e-4f);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(RigidbodyTweenTest, DestroyingTheBodyEndsItsTween) {
  Rigidbody* rb = Ball("Ball", {0, 1, 0});
  Tween t = DOMove(rb, {0, 1, 10}, 1.0f);
  StepPhysics(5);
  Object::Destroy(rb->gameObject());
  StepPhysics(5);
  // The handle outlives the body, so it has to report the end by itself.
  EXPECT_FALSE(t.IsActive());
}

}  // namespace
}  // namespace phonerun_test
