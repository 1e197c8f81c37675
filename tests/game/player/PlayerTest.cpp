/*
 * Steps the player's scene through frames and checks how the phone follows a finger, runs,
 * freezes, turns, resets and becomes a ghost. The scene tests build the fixture's world, push
 * touches into the input or write the character's fields directly, then step time and read
 * positions and flags back. A pushed touch takes effect only when a following step delivers it, so
 * pushes and steps alternate. The two math tests call static functions without a scene, and one of
 * them changes the global screen size and has to put it back.
 */
#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/platform/DeviceServices.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "game/player/PlayerFixture.h"

using namespace Tovrin;
using phonerun_test::PlayerTest;

namespace {

constexpr int kFinger = 0;

// The rig follows the phone sideways, so the phone is sent where the finger's ground
// will be once the view has followed it: it comes to rest under the held finger.
TEST_F(PlayerTest, ADragBringsThePhoneToRestUnderTheFingerAndTheRigStaysInItsBox) {
  Build();
  Play();
  StepFrames(10);
  // GroundUnder() works on the phone's own screen row, so the finger's row plays no part in the
  // expected target; only the column does.
  const float row = 300;
  input().PushDown(kFinger, {234, row});
  Step();
  input().PushMove(kFinger, {300, row});
  Step();
  auto* follow = cam()->cameraFollow.get();
  // Worked out before the frame that delivers the move: the camera and the phone move after it.
  const float expectedX = follow->RestingX(GroundUnder(330).x);
  input().PushMove(kFinger, {330, row});
  Step();
  EXPECT_NEAR(character()->destination.x, expectedX, 1e-3f);
  // GroundUnder() is evaluated again here, with the camera where this frame left it. The half unit
  // of margin tells a target that allows for the view's travel from the bare ground point.
  EXPECT_GT(expectedX, GroundUnder(330).x + 0.5f) << "beyond the ground under the finger now: the view follows";

  const float z0 = character()->transform()->position().z;
  // The box is checked on each frame, not just at the end, so a rig that overshot and came back
  // would still fail. The 1e-4 is room for float rounding.
  for (int i = 0; i < 60; ++i) {
    Step();
    const engine::Vector3 rig = cam()->transform()->position();
    ASSERT_LE(rig.x, follow->maxP.x + 1e-4f) << "frame " << i;
    ASSERT_GE(rig.x, follow->minP.x - 1e-4f) << "frame " << i;
  }
  const engine::Vector3 p = character()->transform()->position();
  EXPECT_NEAR(p.x, expectedX, 0.05f);
  // Projected at basePos.y, the height GroundUnder() uses to pick its row, so that both
  // conversions between screen and world agree.
  EXPECT_NEAR(camera()->WorldToScreenPoint({p.x, player()->basePos.y, p.z}).x, 330.0f, 2.0f)
      << "the phone rests under the finger";
  // The 60 frames above count as one second of running, hence speedBase * 1.0f.
  EXPECT_NEAR(p.z - z0, character()->speedBase * 1.0f, 1.0f) << "and kept running forward";

  // Farther out than the rig may go: it waits at the edge of its box, the phone still under the finger.
  input().PushMove(kFinger, {440, row});
  StepSeconds(1.0f);
  EXPECT_NEAR(cam()->transform()->position().x, follow->maxP.x, 1e-3f) << "the rig waits at the edge of its box";
  const engine::Vector3 q = character()->transform()->position();
  EXPECT_NEAR(camera()->WorldToScreenPoint({q.x, player()->basePos.y, q.z}).x, 440.0f, 2.0f);

  input().PushUp(kFinger, {440, row});
  StepSeconds(0.5f);
  // Yaw() maps angles above 180 to negative ones, so a phone still at 359.5 degrees reads as -0.5
  // and passes.
  EXPECT_NEAR(Yaw(), 0.0f, 1.0f);
  EXPECT_EQ(log.CountContaining("EV: END"), engine::DeviceServices::IsDevelopmentBuild() ? 1u : 0u)
      << "one line a lifted finger, in development builds only";
}

// Without Play() the game is still at Home. The target holds the exact zero that the reset in
// Build() gave it, so the comparison needs no tolerance.
TEST_F(PlayerTest, DragsOutsideARunLeaveTheTarget) {
  Build();
  input().PushDown(kFinger, {234, 300});
  Step();
  for (float x : {280.f, 350.f, 420.f}) {
    input().PushMove(kFinger, {x, 300});
    Step();
  }
  EXPECT_EQ(character()->destination, engine::Vec3::zero);
  input().PushUp(kFinger, {420, 300});
  Step();
}

// The parameter is the character's Freeze flag: the same tap is tried on a free and on a frozen
// phone.
class LiftingTheFinger : public PlayerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LiftingTheFinger, TurnsThePhoneForwardEvenAtHomeUnlessItIsFrozen) {
  const bool frozen = GetParam();
  Build();
  // Set after Build(), whose ResetCharacter() would turn the phone upright again and clear Freeze.
  character()->transform()->SetEulerAngles({0, 30, 0});
  character()->Freeze = frozen;
  input().PushDown(kFinger, {200, 300});  // a tap: began and ended
  Step();
  input().PushUp(kFinger, {200, 300});
  StepSeconds(0.5f);
  EXPECT_NEAR(Yaw(), frozen ? 30.0f : 0.0f, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Player, LiftingTheFinger, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Frozen" : "Free"; });

TEST_F(PlayerTest, TheRunStartsOnTheStepAfterPlayingAndSlidesEvenAtSpeedZero) {
  Build();
  Character* ch = character();
  StepSeconds(0.5f);
  EXPECT_EQ(ch->playerState, PlayerState::Idle);
  EXPECT_NEAR(ch->transform()->position().z, 0.0f, 1e-3f) << "no running before the first run";
  EXPECT_FLOAT_EQ(ch->runSpeed, Character::DEFAULT_RUN_SPEED * Character::HARDER_FACTOR);
  // A speed written by hand shows whether NormalSpeed() overwrites it at Home. The base speed goes
  // back in afterwards for the run below.
  ch->runSpeed = 5;
  ch->NormalSpeed();
  EXPECT_FLOAT_EQ(ch->runSpeed, 5.0f) << "the normal speed comes back only during a run";
  ch->runSpeed = ch->speedBase;

  Play();
  // A frame of 0.02 s holds exactly one fixed step, which lets the checks speak of single steps:
  // the first only switches the state, the second moves the phone by runSpeed * 0.02.
  Step(0.02f);
  ASSERT_EQ(engine->lastFixedSteps(), 1);
  EXPECT_EQ(ch->playerState, PlayerState::Run);
  EXPECT_NEAR(ch->transform()->position().z, 0.0f, 1e-3f) << "the switching step moves nothing";
  Step(0.02f);
  EXPECT_NEAR(ch->transform()->position().z, ch->runSpeed * 0.02f, 1e-3f);

  ch->runSpeed = 0;
  ch->destination = {2, 0, 0};
  const float z = ch->transform()->position().z;
  StepSeconds(1.0f);
  EXPECT_NEAR(ch->transform()->position().x, 2.0f, 0.01f);
  EXPECT_NEAR(ch->transform()->position().z, z, 0.01f);

  // One step towards the far side gives the phone a speed and leaves it well short of its target,
  // so anything that still moved or measured it while frozen would show.
  ch->destination = {-2, 0, 0};
  Step(0.02f);
  const engine::Vector3 v = ch->trackedVelocity;
  ch->Freeze = true;
  const engine::Vector3 at = ch->transform()->position();
  StepSeconds(0.5f);
  EXPECT_EQ(ch->trackedVelocity, v) << "a frozen phone is not measured";
  EXPECT_NEAR(glm::length(ch->transform()->position() - at), 0.0f, 1e-3f) << "nor moved";
}

TEST_F(PlayerTest, AfterAFreezeTheFirstStepMeasuresOneStepNotTheWholeRide) {
  Build();
  Play();
  StepSeconds(0.5f);
  Character* ch = character();
  ch->Freeze = true;  // what a side-road ride does while it carries the phone
  // 25 steps of 0.12 carry the phone 3 units sideways. Measured as one step, that would read 3 /
  // 0.02 = 150 units a second; the ride's last step alone reads 0.12 / 0.02 = 6.
  for (int i = 1; i <= 25; ++i) {
    const engine::Vector3 to = ch->rb->position() + engine::Vector3(0.12f, 0, 0.5f);
    ch->rb->MovePosition(to);
    Step(0.02f);
  }
  // With the target where the phone already is, the slide adds no sideways motion of its own to
  // the step being measured.
  ch->destination = ch->transform()->position();
  ch->Freeze = false;
  Step(0.02f);
  ASSERT_EQ(engine->lastFixedSteps(), 1);
  EXPECT_NEAR(ch->trackedVelocity.x, 0.12f / 0.02f, 1e-2f) << "the ride's last step, not all of it";
  EXPECT_LT(std::fabs(Yaw()), Character::MAX_YAW - 1.0f) << "no flick to full yaw as the ride ends";
}

// The arguments are target, current position and step time. At a share of about 0.855 a gap of 2
// shrinks to 0.29, then 0.042, then 0.006 in three steps.
TEST(CharacterMath, TheSlideClosesAFixedShareOfTheGapEveryStep) {
  EXPECT_NEAR(Character::SlideStep(1.0f, 0.0f, 0.02f), 0.855f, 0.002f);
  EXPECT_NEAR(Character::SlideStep(3.0f, 1.0f, 0.02f), 1.0f + 2.0f * 0.855f, 0.004f);
}

TEST(CharacterMath, TheYawFollowsTheSlideWithinFortyDegreesAndGrowsWithTheScreenWidth) {
  struct Case {
    float speed;
    int width;
    float yaw;  // 0..360
  };
  // The rows fit 4 degrees per unit of speed at width 1248, in proportion to the width, clamped to
  // 40 either way and then wrapped: -12.5 gives -50, clamped to -40, stored as 320.
  const Case cases[] = {
      {0.0f, 1248, 0.0f},   {5.0f, 1248, 20.0f},  {-5.0f, 1248, 340.0f}, {5.0f, 2496, 40.0f},
      {2.5f, 2496, 20.0f},  {20.0f, 1248, 40.0f}, {-12.5f, 1248, 320.0f}, {-20.0f, 1248, 320.0f},
  };
  for (const Case& c : cases) {
    engine::Screen::SetSize(c.width, 2688);
    EXPECT_NEAR(Character::YawFor(c.speed, 0.02f), c.yaw, 1e-3f) << c.speed << " at " << c.width;
  }
  // The screen size is global, so the last row's width must not reach later tests. The rows use
  // EXPECT, so a failing one still gets here.
  engine::Screen::SetSize(468, 1008);
}

TEST_F(PlayerTest, AResetPutsThePhoneBackAtTheStartWhole) {
  Build();
  Play();
  StepSeconds(0.5f);
  Character* ch = character();
  // Half a second of running and the values written here take the phone off its starting state; a
  // reset that skipped one of these fields would fail below.
  ch->invincible = true;
  ch->Freeze = true;
  ch->destination = {3, 0, 0};
  ch->fxRainbowTrails->SetActive(true);
  ch->col->SetRadius(0.6f);
  ch->col->sharedMaterial()->SetDynamicFriction(0.0f);
  ch->rb->SetFreezeRotation(false);
  ch->rb->SetVelocity({1, 2, 3});
  ch->transform()->GetChild(0)->SetLocalScale({2, 0.5f, 2});
  ch->transform()->SetEulerAngles({10, 50, 5});
  ch->animator->SetEnabled(false);
  player()->canUseApps = false;
  player()->screenSettings->SetActive(true);
  player()->screenWhatsPhone->SetActive(true);
  player()->batteryScreen->SetActive(true);
  player()->appPhone.resize(2);

  player()->ResetCharacter();
  EXPECT_EQ(ch->transform()->position(), engine::Vec3::zero);
  EXPECT_NEAR(Yaw(), 0.0f, 1e-3f);
  // Covers pitch and roll as well, set to 10 and 5 above, which Yaw() does not look at.
  EXPECT_NEAR(glm::length(ch->transform()->eulerAngles()), 0.0f, 1e-3f) << "upright";
  EXPECT_EQ(ch->destination, engine::Vec3::zero);
  EXPECT_EQ(ch->trackedVelocity, engine::Vec3::zero);
  EXPECT_FALSE(ch->Freeze);
  EXPECT_FALSE(ch->invincible);
  EXPECT_FALSE(ch->fxRainbowTrails->activeSelf());
  EXPECT_FLOAT_EQ(ch->col->radius(), 0.2f);
  EXPECT_FLOAT_EQ(ch->col->sharedMaterial()->dynamicFriction(), 0.6f);
  EXPECT_TRUE(ch->rb->freezeRotation());
  EXPECT_EQ(ch->rb->velocity(), engine::Vec3::zero);
  EXPECT_EQ(ch->transform()->GetChild(0)->localScale(), engine::Vec3::one);
  EXPECT_TRUE(ch->animator->enabled());
  EXPECT_FALSE(ch->animator->GetBool("Run"));
  EXPECT_FLOAT_EQ(ch->runSpeed, ch->speedBase);
  EXPECT_TRUE(player()->canUseApps);
  EXPECT_FALSE(player()->screenSettings->activeSelf());
  EXPECT_FALSE(player()->screenWhatsPhone->activeSelf());
  EXPECT_FALSE(player()->batteryScreen->activeSelf());
  EXPECT_TRUE(player()->appPhone.empty());

  StepSeconds(0.5f);
  EXPECT_NEAR(ch->transform()->position().x, 0.0f, 1e-3f) << "the old target is gone";
}

class Ghost : public PlayerTest {
 protected:
  int playerLayer = 0, obstacleLayer = 0;
  engine::Renderer* caseRenderer = nullptr;
  engine::Material* caseMaterial = nullptr;
  void BuildGhost() {
    Build();
    playerLayer = engine::LayerMask::NameToLayer("Player");
    obstacleLayer = engine::LayerMask::NameToLayer("Obstacle");
    caseRenderer = skins()->GetModel()->GetComponentInChildren<engine::MeshRenderer>(true);
    ASSERT_NE(caseRenderer, nullptr);
    // Taken before a phase begins, because a ghost swaps the renderer's shared material; read
    // later, it could be the ghost's own.
    caseMaterial = caseRenderer->sharedMaterial();
    Play();
  }
  // The flag belongs to the pair of layers in the physics world, not to the phone, so one left on
  // would outlast the phase and the run.
  bool PassesThrough() const { return engine::Physics::GetIgnoreLayerCollision(playerLayer, obstacleLayer); }
};

TEST_F(Ghost, APhaseLetsObstaclesThroughForItsTimeThenTheCaseIsSolidAndItselfAgain) {
  BuildGhost();
  player()->Ghost(3.0f);
  EXPECT_TRUE(PassesThrough());
  EXPECT_EQ(caseRenderer->sharedMaterial(), player()->ghostMat.get());
  StepSeconds(1.0f);
  // The first phase ends at 3 s, and this one, asked for at 1 s, would end at 4 s. The checks fall
  // just after each, at 3.1 s and 4.2 s.
  player()->Ghost(3.0f);  // a second phase does not stretch the first
  StepSeconds(2.1f);
  EXPECT_FALSE(PassesThrough()) << "the first phase's own end";
  EXPECT_EQ(caseRenderer->sharedMaterial(), caseMaterial);
  StepSeconds(1.1f);
  EXPECT_FALSE(PassesThrough());
  EXPECT_EQ(caseRenderer->sharedMaterial(), caseMaterial) << "the second phase gives back the case's look, not the ghost";
  EXPECT_FALSE(player()->isGhost());
}

TEST_F(Ghost, ReturningHomeMidPhaseStillLeavesTheNextRunSolid) {
  BuildGhost();
  player()->Ghost(6.0f);
  StepSeconds(1.0f);
  game()->SetState(States::Home);  // stops the player's routines: the phase's own end is gone
  player()->ResetCharacter();      // what the next map does
  EXPECT_FALSE(PassesThrough());
  EXPECT_EQ(caseRenderer->sharedMaterial(), caseMaterial);
  EXPECT_FALSE(player()->isGhost());
  Play();
  // Runs to 7 s after the phase began, past the 6 s at which it would have ended, so a late ending
  // would show.
  StepSeconds(6.0f);
  EXPECT_FALSE(PassesThrough());
  EXPECT_EQ(caseRenderer->sharedMaterial(), caseMaterial);
}

TEST_F(PlayerTest, EnteringPlayingPlacesTheAppScreenForTheCaseWornThen) {
  Build();
  engine::Transform* screen = player()->appPos->parent()->parent();
  data()->UnlockSkin(1, true);
  // Build() has already stepped the frame on which the skins pick a case, so this change comes
  // after that choice and the placement has to happen on entering Playing.
  data()->SetCurrentSkin(1);
  Play();
  EXPECT_EQ(screen->localPosition(), skins()->skinsData[1].appPosOffset);
  // Keeps the check above from passing on a screen that was never moved from zero.
  EXPECT_NE(skins()->skinsData[1].appPosOffset, engine::Vec3::zero);
}

}  // namespace
