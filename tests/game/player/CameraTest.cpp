/*
 * Checks how the camera rig follows its target and how shakes and resets leave the view. The
 * Follow tests use a bare rig and target, so each expected position can be worked out by hand from
 * the target, the offset and the box. The PlayerTest ones use the full phone scene, where a shake
 * moves the camera inside the rig and the rig itself goes on following.
 */
#include <gtest/gtest.h>

#include "game/player/PlayerFixture.h"

using namespace Tovrin;
using phonerun_test::EngineTest;
using phonerun_test::PlayerTest;

namespace {

class Follow : public EngineTest {
 protected:
  engine::Transform* target = nullptr;
  CameraFollow* follow = nullptr;
  void Rig(engine::Vector3 start, FollowConstraints axes, engine::Vector3 minPos, engine::Vector3 maxPos) {
    target = Make("Target")->transform();
    engine::GameObject* rig = Make("Rig");
    rig->transform()->SetPosition(start);
    follow = rig->AddComponent<CameraFollow>();
    follow->followTarget = target;
    follow->followAxis = axes;
    follow->followOffset = {0, 5, -8};
    follow->minPos = minPos;
    follow->maxPos = maxPos;
  }
  engine::Vector3 RigPos() const { return follow->transform()->position(); }
};

TEST_F(Follow, TheRigTrailsOnFollowedAxesInsideItsBox) {
  struct Case {
    const char* what;
    FollowConstraints axes;
    engine::Vector3 minPos, maxPos;
    bool hardFollow;
    engine::Vector3 targetAt;
    engine::Vector3 settles;
  };
  // A followed axis settles at target plus offset, held inside the box. A target at z 10 with
  // offset -8 gives 2, and a target at x 10 is held at 2 unless hard follow is on.
  const engine::Vector3 lo{-2, -100, -1000}, hi{2, 100, 1000};
  const Case cases[] = {
      {"z only keeps the start x and y", {false, false, true}, lo, hi, false, {3, 1, 10}, {1, 7, 2}},
      {"a target past the box stops the rig at its edge", {true, false, true}, lo, hi, false, {10, 0, 0}, {2, 7, -8}},
      {"hard follow leaves the box", {true, false, true}, lo, hi, true, {10, 0, 0}, {10, 7, -8}},
      {"an inverted box pins the axis at its lower bound", {true, false, true}, {3, -100, -1000}, {1, 100, 1000}, false,
       {-5, 0, 0}, {3, 7, -8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Run by hand so that each row gets a new engine; the test framework does this only between
    // tests.
    TearDown();
    SetUp();
    Rig({1, 7, 0}, c.axes, c.minPos, c.maxPos);
    follow->hardFollow = c.hardFollow;
    Step();  // first frame: start pose and box
    target->SetPosition(c.targetAt);
    StepSeconds(3.0f);
    EXPECT_NEAR(glm::length(RigPos() - c.settles), 0.0f, 1e-3f) << RigPos().x << " " << RigPos().y << " " << RigPos().z;
  }
}

TEST_F(Follow, EachStepClosesItsShareOfTheGapAndAFastRateJumpsAtOnce) {
  Rig({0, 5, -8}, {false, false, true}, {-9, -9, -1000}, {9, 9, 1000});
  Step();
  target->SetPosition({0, 0, 10});
  Step(0.02f);
  ASSERT_EQ(engine->lastFixedSteps(), 1);
  // The rig wants z 10 - 8 = 2 and stands at -8, a gap of 10. A share of 10 x 0.02 = 0.2 moves it
  // by 2, to -6.
  EXPECT_NEAR(RigPos().z, -8.0f + 10.0f * 0.2f, 1e-4f) << "latency 10 at 0.02 s: a fifth of the gap";
  follow->latency = 60;  // 60 x 0.02 >= 1
  Step(0.02f);
  // The share would be 1.2 and is held at 1, so the rig lands on 2 without overshooting.
  EXPECT_NEAR(RigPos().z, 2.0f, 1e-4f);
}

TEST_F(PlayerTest, AResetMidShakeSetsTheRigBehindThePhoneAndTheViewBack) {
  Build();
  Play();
  StepSeconds(0.5f);
  const engine::Vector3 base = cam()->basePos();
  cam()->CamShakeHeavy();
  camera()->fieldOfView = 80;
  // Spoils the working bound, so the check below shows that the reset copies it back from minPos.
  cam()->cameraFollow->minP = {-9, -9, -9};
  StepSeconds(0.1f);
  EXPECT_GT(glm::length(camera()->transform()->localPosition() - base), 1e-4f) << "shaking";

  player()->ResetCharacter();
  // Comes after the character's reset, because the rig is placed from where the phone then stands.
  cam()->ResetCam();
  CameraFollow* f = cam()->cameraFollow.get();
  EXPECT_EQ(cam()->transform()->position(), character()->transform()->position() + f->followOffset);
  EXPECT_FLOAT_EQ(camera()->fieldOfView, cam()->baseFOV());
  EXPECT_EQ(f->minP, f->minPos);
  // The reset does not cut the shake, so the camera's own place is checked only once it has run
  // out.
  StepSeconds(1.0f);
  EXPECT_EQ(camera()->transform()->localPosition(), base) << "the shake ran out and put the camera back";
}

TEST_F(PlayerTest, OverlappingShakesEachRunTheirCourseAndPutTheCameraBack) {
  Build();
  const engine::Vector3 base = cam()->basePos();
  auto offset = [&] { return glm::length(camera()->transform()->localPosition() - base); };
  cam()->CamShakeHeavy();
  StepSeconds(0.1f);
  cam()->CamShakeMini();  // over before the heavy one
  // At 0.3 s the mini shake has ended but the heavy one has not; the end of one must not put the
  // camera back under the other.
  StepSeconds(0.2f);
  EXPECT_GT(offset(), 1e-4f) << "a new impact does not cut the running shake short";
  cam()->CamShakeStrong();
  StepSeconds(0.1f);
  EXPECT_GT(offset(), 1e-4f);
  StepSeconds(0.5f);
  EXPECT_EQ(camera()->transform()->localPosition(), base);
}

}  // namespace
