// Capsules against boxes, the phone's shape on the road's: a push up leaves the road
// wherever along a run it comes, and a capsule rests, or is pushed out, the right way
// in any pose.
#include <vector>

#include "PhysicsFixture.h"

using namespace engine;

namespace phonerun_test {
namespace {

class CapsuleTest : public PhysicsTest {};

// How the road is laid: one box as long as a level's (hundreds of metres: its far
// corners are far from the runner), made before or after the runner (the pair's order
// in the narrow phase), or pieces of 20 m laid end to end.
enum class Road { LongAfterRunner, LongBeforeRunner, Pieces };

class RunningCapsule : public CapsuleTest, public ::testing::WithParamInterface<Road> {
 protected:
  void LayRoad() {
    if (GetParam() == Road::Pieces) {
      for (int i = 0; i < 12; ++i) Box("Road", {0, -0.25f, 10.0f + 20.0f * i}, {7, 0.5f, 20});
    } else {
      Box("Road", {0, -0.25f, 256}, {7, 0.5f, 552});
    }
  }
};

TEST_P(RunningCapsule, APushUpLeavesTheRoadAtEveryMomentOfARun) {
  constexpr float SPEED = 31.25f;  // metres per second, the phone's run
  constexpr int MOMENTS = 150;
  if (GetParam() == Road::LongBeforeRunner) LayRoad();
  Rigidbody* rb = Capsule("Runner", {0, 0, 0});
  if (GetParam() != Road::LongBeforeRunner) LayRoad();
  std::vector<int> lost;
  for (int k = 0; k < MOMENTS; ++k) {
    // Each moment stands the runner somewhere else on the road, a little to one side,
    // and runs it a few steps before the push.
    rb->SetPosition({0.013f * static_cast<float>(k % 7), 0, 1.3137f * static_cast<float>(k)});
    rb->SetVelocity(Vec3::zero);
    for (int s = 0; s < 4; ++s) {
      rb->MovePosition(rb->position() + Vector3(0, 0, SPEED * DT));
      StepPhysics(1);
    }
    rb->MovePosition(rb->position() + Vector3(0, 0, SPEED * DT));
    rb->SetVelocity(Vec3::zero);
    rb->AddForce(Vec3::up * 300.0f, ForceMode::Force);  // 6 m/s up on 1 kg, less a step of gravity
    StepPhysics(1);
    if (rb->velocity().y < 5.5f) lost.push_back(k);
  }
  EXPECT_EQ(lost, std::vector<int>{}) << "the moments whose push was lost";
}

INSTANTIATE_TEST_SUITE_P(Roads, RunningCapsule,
                         ::testing::Values(Road::LongAfterRunner, Road::LongBeforeRunner, Road::Pieces),
                         [](const auto& i) {
                           switch (i.param) {
                             case Road::LongAfterRunner: return "OneLongBoxMadeAfterTheRunner";
                             case Road::LongBeforeRunner: return "OneLongBoxMadeBeforeTheRunner";
                             default: return "PiecesEndToEnd";
                           }
                         });

TEST_F(CapsuleTest, RestsOnABoxInEveryPoseWithoutSinkingOrTurning) {
  const struct {
    const char* name;
    int axis;             // the capsule's length along x, y or z
    float roadYaw;        // degrees, the box turned about y
    Vector3 feet;         // where it is dropped from, 5 cm up
    Vector3 roadCentre;   // the box's centre; its top face at y = 0
    Vector3 roadSize;
  } cases[] = {
      {"standing", 1, 0, {0, 0.05f, 0}, {0, -0.5f, 0}, {40, 1, 40}},
      {"lying across", 0, 0, {0, 0.05f, 0}, {0, -0.5f, 0}, {40, 1, 40}},
      {"lying along a long road far from its middle", 2, 0, {0.5f, 0.05f, 40}, {0, -0.25f, 256}, {7, 0.5f, 552}},
      {"standing on a long road far from its middle", 1, 0, {-2.1f, 0.05f, 480}, {0, -0.25f, 256}, {7, 0.5f, 552}},
      {"standing on a turned box", 1, 45, {1, 0.05f, 1}, {0, -0.5f, 0}, {6, 1, 6}},
      {"lying on a turned box", 0, 30, {1, 0.05f, -1}, {0, -0.5f, 0}, {6, 1, 6}},
  };
  for (const auto& c : cases) {
    BoxCollider* road = Box("Road", c.roadCentre, c.roadSize);
    road->transform()->SetRotation(glm::angleAxis(glm::radians(c.roadYaw), Vec3::up));
    Rigidbody* rb = Capsule("Capsule", c.feet, c.axis, /*freezeRotation=*/false);
    rb->SetUseGravity(true);
    const Quaternion start = rb->rotation();
    StepPhysics(100);
    EXPECT_NEAR(rb->position().y, 0.0f, 0.01f) << c.name << ": on the top face, not in it";
    EXPECT_LT(glm::length(rb->velocity()), 0.05f) << c.name;
    EXPECT_LT(glm::angle(glm::inverse(start) * rb->rotation()), 0.02f) << c.name << ": it neither rolls nor tips";
    Object::DestroyImmediate(rb->gameObject());
    Object::DestroyImmediate(road->gameObject());
  }
}

TEST_F(CapsuleTest, IsPushedOutOfAWallTheWayItCameIn) {
  const struct {
    const char* name;
    Vector3 feet;
    Vector3 away;  // the way out of the wall
  } cases[] = {
      {"into the left face", {-1.15f, 0, 0}, {-1, 0, 0}},
      {"into the right face", {1.15f, 0, 0}, {1, 0, 0}},
      {"into the near face", {0, 0, -1.15f}, {0, 0, -1}},
      {"into the far face of a long wall", {0, 0, 201.15f}, {0, 0, 1}},
  };
  for (const auto& c : cases) {
    // A wall 2 m tall standing on nothing: only its sides are in play, 5 cm deep.
    BoxCollider* wall = Box("Wall", {0, 1, c.feet.z > 100 ? 100.0f : 0.0f}, {2, 2, c.feet.z > 100 ? 202.0f : 2.0f});
    Rigidbody* rb = Capsule("Capsule", c.feet + Vector3(0, 0.1f, 0));
    rb->SetUseGravity(false);
    StepPhysics(10);
    const Vector3 moved = rb->position() - (c.feet + Vector3(0, 0.1f, 0));
    EXPECT_GT(glm::dot(moved, c.away), 0.04f) << c.name << ": out of the wall";
    EXPECT_NEAR(moved.y, 0.0f, 0.005f) << c.name << ": neither up nor down";
    Object::DestroyImmediate(rb->gameObject());
    Object::DestroyImmediate(wall->gameObject());
  }
}

}  // namespace
}  // namespace phonerun_test
