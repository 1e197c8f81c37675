/*
 * Boost pads are placed on a built phone scene, and the tests count kicks by the sound they play.
 * A pad kicks when the phone enters it, raises the player's isBoosted flag and widens the camera's
 * view. That one flag is shared by all pads: while it is up no pad kicks again, and leaving a pad
 * or resetting the character clears it.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "game/player/Battery.h"
#include "game/player/PlayerFixture.h"

using namespace Tovrin;
using phonerun_test::PlayerTest;

namespace {

class BoostPad : public PlayerTest {
 protected:
  engine::GameObject* Pad(engine::Vector3 at) {
    // ASSERT macros cannot be used in a function that returns a value, so a missing template is
    // reported here and handed back as null for the caller to assert on.
    engine::GameObject* tmpl = engine::Resources::Load<engine::GameObject>("Road/BoostPad");
    EXPECT_NE(tmpl, nullptr);
    return tmpl ? engine::Instantiate(tmpl, at, engine::Quaternion(1, 0, 0, 0)) : nullptr;
  }
  size_t Kicks() { return device().CountPlays("Woosh"); }
  void MovePhone(engine::Vector3 to) {
    // The transform and the physics body are moved together so that the two do not disagree about
    // where the phone is.
    character()->transform()->SetPosition(to);
    character()->rb->SetPosition(to);
  }
};

TEST_F(BoostPad, RunningThroughKicksOnceAndLeavesTheViewAtSixtyFour) {
  Build();
  engine::GameObject* pad = Pad({0, 0, 12});
  ASSERT_NE(pad, nullptr);
  camera()->fieldOfView = 50;
  Play();
  float vzBefore = 0;
  bool kicked = false;
  // Keeps the speed from just before the frame of the kick, and gives up after 120 frames if none
  // comes.
  for (int i = 0; i < 120 && !kicked; ++i) {
    vzBefore = character()->rb->velocity().z;
    Step();
    kicked = Kicks() > 0;
  }
  ASSERT_TRUE(kicked);
  EXPECT_NEAR(vzBefore, 0.0f, 0.01f) << "running is a move, not a speed";
  // A frame may run no physics step at all, so frames are stepped until one has.
  do Step();  // the impulse lands in the next physics step
  while (engine->lastFixedSteps() == 0);
  const engine::Vector3 v = character()->rb->velocity();
  EXPECT_GT(v.z, 5.0f) << "the impulse along the pad's direction";
  EXPECT_GT(v.y, 0.5f);
  EXPECT_TRUE(player()->isBoosted);
  StepSeconds(0.25f);
  EXPECT_GT(camera()->fieldOfView, 64.0f) << "the view widens first";
  StepSeconds(1.0f);
  EXPECT_EQ(Kicks(), 1u);
  EXPECT_FALSE(player()->isBoosted) << "left the pad";
  EXPECT_FLOAT_EQ(camera()->fieldOfView, 64.0f);
}

TEST_F(BoostPad, OneKickPerPassEvenWhenStayingOrInsideTwoPads) {
  Build();
  engine::GameObject* a = Pad({0, 0, 0});
  engine::GameObject* b = Pad({0, 0, 1.0f});
  ASSERT_TRUE(a && b);
  for (engine::GameObject* p : {a, b}) p->GetComponent<Battery>()->direction = engine::Vec3::zero;  // no push: it stays
  StepSeconds(1.0f);
  EXPECT_EQ(Kicks(), 1u) << "many steps inside two overlapping pads";
  EXPECT_NEAR(glm::length(character()->rb->velocity()), 0.0f, 0.01f);

  // The pads stand at z 0 and 1. At 1.8 the phone leaves the first, which drops the flag, and the
  // second kicks it again.
  MovePhone({0, 0, 1.8f});  // out of the first pad, still inside the second
  StepSeconds(0.2f);
  EXPECT_EQ(Kicks(), 2u) << "leaving either pad clears the one shared flag";

  MovePhone({0, 0, -30});
  StepSeconds(0.2f);
  EXPECT_FALSE(player()->isBoosted);
  MovePhone({0, 0, 0});
  StepSeconds(0.5f);
  EXPECT_EQ(Kicks(), 3u) << "a second pass";
}

TEST_F(BoostPad, ANewMapStartsUnboostedWithItsOwnViewEvenRightAfterAKick) {
  Build();
  engine::GameObject* pad = Pad({0, 0, 0});
  ASSERT_NE(pad, nullptr);
  pad->GetComponent<Battery>()->direction = engine::Vec3::zero;
  StepSeconds(0.2f);
  ASSERT_EQ(Kicks(), 1u);
  ASSERT_TRUE(player()->isBoosted);

  // The map goes (and its pad with it, without an exit) while the view is still widening.
  engine::Object::Destroy(pad);
  Step();
  // The destroyed pad never reported an exit, so the flag is still up until this reset; otherwise
  // the next pad would stay silent.
  player()->ResetCharacter();
  cam()->ResetCam();
  EXPECT_FALSE(player()->isBoosted);
  StepSeconds(1.5f);
  EXPECT_FLOAT_EQ(camera()->fieldOfView, cam()->baseFOV()) << "the old pad's tween does not outlive the reset";

  ASSERT_NE(Pad({0, 0, 0}), nullptr);
  StepSeconds(0.2f);
  EXPECT_EQ(Kicks(), 2u) << "the new map's first pad kicks";
}

}  // namespace
