// The apps that move the phone, tapped through the event system on an empty road:
// what each does at each moment of its timeline, the upgraded forms, and how the
// boosts of different apps end one another.
#include <algorithm>

#include "MovesFixture.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "game/apps/BtShootingStar.h"
#include "game/skins/SkinManager.h"

namespace phonerun_test {
namespace {

using Tovrin::BtApp;

// Taps each app that moves the phone and reads speed, position, effects and sounds at set moments
// after the tap. TapNow() starts the clock and Until() steps to a moment, often just before and
// just after a change, such as 1.45 and 1.55 around an end at 1.5. Until() returns at once for a
// time already past, so moments belong in rising order. Velocity from a push is read after
// FixedStep(), because a force shows only once physics has run. Some tests overlap two boosts to
// see whose end wins.
class MovementApps : public MovesTest {
 protected:
  engine::Vector3 velocity() const { return character()->rb->velocity(); }
  // Frames until a physics step has run (a 60 Hz frame may have none at 50 Hz).
  void FixedStep() {
    // The fixed clock moves only when physics runs, so a change in it proves a step. With 60
    // frames and 50 steps a second, about one frame in six has none, and a single Step() could
    // read the velocity from before the push.
    const float at = engine::Time::fixedTime();
    while (engine::Time::fixedTime() == at) Step();
  }
  engine::Ref<engine::GameObject> speedLines() const { return player()->fxSpeed; }
  // The highest the phone's feet get while stepping `seconds`, and where it then is.
  float PeakOver(float seconds) {
    // Starts at the present height, so a phone that never leaves the road gives a rise of zero.
    float peak = phone().y;
    const float end = engine::Time::time() + seconds;
    while (engine::Time::time() < end) {
      Step();
      peak = std::max(peak, phone().y);
    }
    return peak;
  }
  int Wings() const {
    int n = 0;
    for (int i = 0; i < character()->transform()->childCount(); ++i) {
      engine::GameObject* c = character()->transform()->GetChild(i)->gameObject();
      // Matches names that begin with PlaneWings, whatever follows. Wings already destroyed but
      // still attached are not counted.
      n += !c->isDestroyed() && c->name.rfind("PlaneWings", 0) == 0;
    }
    return n;
  }
};

class Jump : public MovementApps, public ::testing::WithParamInterface<bool> {};

TEST_P(Jump, ThrowsThePhoneUpAndWhenUpgradedHigherAndForward) {
  const bool upgraded = GetParam();
  Boot();
  PlayOnEmptyRoad();
  BtApp* jump = Take("Jump", upgraded);
  const engine::Vector3 from = phone();
  TapNow(jump);
  EXPECT_EQ(Plays("Jump"), 1u);
  FixedStep();
  // 300 N for 0.02 s on 1 kg gives 6 units a second, and 400 N gives 8. The tolerance leaves room
  // for what gravity takes off in the same step.
  EXPECT_NEAR(velocity().y, upgraded ? 8.0f : 6.0f, 0.6f) << "one physics step of 300 N (400 N) on 1 kg";
  // Two seconds must outlast the whole flight, since the next checks expect the phone to have
  // landed.
  const float peak = PeakOver(2.0f) - from.y;
  // Over a block (1.4) and a hurdle (1.0); upgraded, over a crate (2.0) too.
  EXPECT_GT(peak, upgraded ? 2.5f : 1.45f);
  EXPECT_LT(peak, upgraded ? 2.8f : 1.65f);
  EXPECT_NEAR(phone().y, from.y, 0.05f) << "back on the road";
  if (upgraded) EXPECT_GT(phone().z - from.z, 1.5f) << "the upgraded jump also goes forward";
  else EXPECT_NEAR(phone().z, from.z, 0.05f);
}

TEST_P(Jump, LeavesTheRoadFromARunningPhoneAtAnyMoment) {
  const bool upgraded = GetParam();
  Boot();
  PlayOnEmptyRoad();
  character()->runSpeed = speedBase();
  BtApp* jump = Take("Jump", upgraded);
  // Collects the failing jumps instead of stopping at the first, so the final comparison prints
  // which of the eight pauses went wrong.
  std::vector<int> low;
  // The pause grows from 0.05 s at k = 0 to about 0.146 s at k = 7.
  for (int k = 0; k < 8; ++k) {
    // Between jumps, a little longer each time: the taps fall at different places on
    // the road and at different moments of the physics step.
    Wait(0.05f + 0.0137f * static_cast<float>(k));
    const float from = phone().y;
    TapNow(jump);
    const float peak = PeakOver(1.2f) - from;
    // Over a block (1.4); upgraded, over a crate (2.0) too.
    if (peak < (upgraded ? 2.5f : 1.45f)) low.push_back(k);
  }
  EXPECT_EQ(low, std::vector<int>{}) << "the jumps that did not clear their height";
  // Eight sounds show that all eight taps took effect; a tap that was refused would otherwise look
  // like a jump that was too low.
  EXPECT_EQ(Plays("Jump"), 8u);
  EXPECT_EQ(state(), Tovrin::States::Playing);
}

INSTANTIATE_TEST_SUITE_P(Apps, Jump, ::testing::Bool(), [](const auto& i) { return i.param ? "Upgraded" : "Plain"; });

TEST_F(MovementApps, WifiHopsThreeTimesInASecondAndAHalfEachHigherInPitch) {
  Boot();
  PlayOnEmptyRoad();
  BtApp* wifi = Take("Wifi");
  character()->rb->SetUseGravity(false);  // the hops switch it back on
  TapNow(wifi);
  // Gravity was off before the tap, so this can hold only if the app turned it on.
  EXPECT_TRUE(character()->rb->useGravity());
  EXPECT_EQ(CountNamed("WifiWave"), 1);
  FixedStep();
  EXPECT_GT(velocity().y, 4.0f);
  EXPECT_GT(velocity().z, 1.5f) << "each hop also nudges the phone forward";
  // Nothing but the first hop may have sounded by 0.7, the second must by 0.8 and the third by
  // 1.55. The pitch list checks number and order together.
  Until(0.7f);
  EXPECT_EQ(Pitches("Jump"), (std::vector<float>{1.0f}));
  Until(0.8f);
  EXPECT_EQ(Pitches("Jump"), (std::vector<float>{1.0f, 1.2f}));
  // If the hop's push were merely added to the falling speed, the fall from the first hop would
  // eat up much of it and this would fail.
  EXPECT_GT(velocity().y, 3.0f) << "the second hop starts from a stop, not from the fall";
  Until(1.55f);
  EXPECT_EQ(Pitches("Jump"), (std::vector<float>{1.0f, 1.2f, 1.4f}));
  // Two more seconds leave time for a fourth hop to show itself, and there must be none.
  Wait(2.0f);
  EXPECT_EQ(Plays("Jump"), 3u);
}

// Both times are seconds after the tap. The plain plane is pushed at 0.75 and lands at 1.5; the
// upgraded one is pushed earlier, at 0.25, and lands later, at 2.0.
struct PlaneCase {
  bool upgraded;
  float pushAt, landAt;
};
class Plane : public MovementApps, public ::testing::WithParamInterface<PlaneCase> {};

TEST_P(Plane, TakesOffNoseDownIsPushedForwardAndLandsAtItsTime) {
  const PlaneCase c = GetParam();
  Boot();
  PlayOnEmptyRoad();
  // Standing: a take-off from a running phone is at times lost to the road's contact.
  BtApp* plane = Take("Plane", c.upgraded);
  TapNow(plane);
  EXPECT_EQ(character()->runSpeed, 0.0f);
  EXPECT_EQ(Plays("Woosh2"), 1u);
  EXPECT_EQ(Wings(), 1) << "the phone wears its wings";
  FixedStep();
  EXPECT_NEAR(velocity().y, 9.0f, 0.6f) << "the take-off";
  EXPECT_LT(velocity().z, 0.5f) << "stopped before it takes off";
  // Earlier than either push, so the same check serves both forms.
  Until(0.2f);
  EXPECT_FALSE(Active(speedLines()));
  EXPECT_LT(velocity().z, 1.0f) << "no push yet";
  Until(c.pushAt + 0.05f);
  EXPECT_GT(velocity().z, c.upgraded ? 17.0f : 13.0f) << "the forward push";
  // For the plain plane the clock already stands at 0.8, so this wait and the next return at once
  // and the checks read that moment. For the upgraded one they step from 0.3 on to 0.55.
  Until(0.3f);
  EXPECT_TRUE(Active(speedLines()));
  Until(0.55f);
  EXPECT_EQ(Plays("Plane"), 1u);
  Until(0.95f);
  EXPECT_NEAR(character()->transform()->eulerAngles().x, 90.0f, 2.0f) << "nose down along the road";
  Until(c.landAt - 0.05f);
  // The run speed stays at zero until the landing: the forward motion of the flight comes from the
  // push, not from running.
  EXPECT_EQ(character()->runSpeed, 0.0f);
  EXPECT_EQ(Wings(), 1);
  Until(c.landAt + 0.05f);
  EXPECT_EQ(character()->runSpeed, speedBase());
  EXPECT_FALSE(Active(speedLines()));
  EXPECT_EQ(Wings(), 0);
  Until(1.6f);
  const float pitch = character()->transform()->eulerAngles().x;
  // Euler angles run from 0 to 360, so a nose one degree up reads 359. The smaller of 359 and 360
  // - 359 = 1 is the true tilt.
  EXPECT_LT(std::min(pitch, 360.0f - pitch), 2.0f) << "level again";
}

INSTANTIATE_TEST_SUITE_P(Apps, Plane, ::testing::Values(PlaneCase{false, 0.75f, 1.5f}, PlaneCase{true, 0.25f, 2.0f}),
                         [](const auto& i) { return i.param.upgraded ? "Upgraded" : "Plain"; });

TEST_F(MovementApps, ThePlanesLandingEndsASpeedBoostTakenDuringTheFlight) {
  Boot();
  PlayOnEmptyRoad();
  BtApp* plane = Take("Plane");
  // Both apps are taken before the first tap, because taking one uses up game time that would
  // count against the flight.
  BtApp* speed = Take("Speed");
  TapNow(plane);
  Wait(1.0f);
  Tap(speed);
  EXPECT_EQ(character()->runSpeed, 3.0f * speedBase());
  // Tapped at about one second, the speed boost alone would last until about 2.5. Normal speed at
  // 1.55 can therefore come only from the landing at 1.5.
  Until(1.55f);
  EXPECT_EQ(character()->runSpeed, speedBase()) << "the plane's landing restores the normal speed for both";
}

TEST_F(MovementApps, MusicLeapsDashesAndStaysInvincibleUntilThreeSeconds) {
  Boot();
  PlayOnEmptyRoad();
  BtApp* music = Take("Music");
  const engine::Ref<engine::GameObject> rainbow = character()->fxRainbowTrails;
  TapNow(music);
  ASSERT_EQ(Pitches("UIPop").size(), 1u);
  // The pitch is accepted anywhere in a range, so the test does not depend on one exact value.
  EXPECT_GE(Pitches("UIPop")[0], 0.8f);
  EXPECT_LE(Pitches("UIPop")[0], 1.0f);
  EXPECT_EQ(Plays("Woosh2"), 1u);
  EXPECT_TRUE(character()->invincible);
  EXPECT_EQ(character()->runSpeed, 0.0f);
  EXPECT_TRUE(Active(rainbow));
  FixedStep();
  EXPECT_NEAR(velocity().y, 12.0f, 0.6f);
  Until(0.3f);
  EXPECT_TRUE(Active(speedLines()));
  Until(0.8f);
  EXPECT_EQ(Plays("Plane"), 1u);
  EXPECT_GT(velocity().z, 18.0f) << "the dash at the top of the leap";
  Until(1.55f);
  EXPECT_EQ(character()->runSpeed, speedBase());
  EXPECT_FALSE(Active(speedLines()));
  EXPECT_FALSE(Active(rainbow));
  // Speed and invincibility end separately, at about 1.5 and 3 seconds. Tying them together would
  // leave the phone open to a crash, or boosted, for the second half.
  EXPECT_TRUE(character()->invincible) << "still invincible after the speed is back";
  Until(2.95f);
  EXPECT_TRUE(character()->invincible);
  Until(3.05f);
  EXPECT_FALSE(character()->invincible);
}

// The factor multiplies the normal run speed: 3 for the plain app, 8 for the upgraded one.
struct SpeedCase {
  bool upgraded;
  float factor;
};
class Speed : public MovementApps, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(Speed, RunsFasterForASecondAndAHalfBehindSpeedLines) {
  const SpeedCase c = GetParam();
  Boot();
  PlayOnEmptyRoad();
  character()->runSpeed = speedBase();
  BtApp* speed = Take("Speed", c.upgraded);
  TapNow(speed);
  EXPECT_EQ(character()->runSpeed, c.factor * speedBase());
  EXPECT_TRUE(Active(speedLines()));
  EXPECT_EQ(Plays("Wind"), 1u);
  Until(1.45f);
  EXPECT_EQ(character()->runSpeed, c.factor * speedBase());
  Until(1.55f);
  EXPECT_EQ(character()->runSpeed, speedBase());
  EXPECT_FALSE(Active(speedLines()));
}

INSTANTIATE_TEST_SUITE_P(Apps, Speed, ::testing::Values(SpeedCase{false, 3.0f}, SpeedCase{true, 8.0f}),
                         [](const auto& i) { return i.param.upgraded ? "Upgraded" : "Plain"; });

TEST_F(MovementApps, ASecondSpeedTapStartsTheSecondAndAHalfAgain) {
  Boot();
  PlayOnEmptyRoad();
  BtApp* speed = Take("Speed");
  // Shortened so that the second tap, a second after the first, is not refused.
  speed->cooldown = 0.5f;
  TapNow(speed);
  Wait(1.0f);
  TapNow(speed);
  // The second TapNow() restarted the clock, so this is about two seconds after the first tap. Had
  // that tap's end stayed scheduled, it would have cut the speed at about 0.5 on the new clock.
  Until(1.0f);
  EXPECT_EQ(character()->runSpeed, 3.0f * speedBase()) << "the first tap's end was cancelled";
  EXPECT_TRUE(Active(speedLines()));
  Until(1.55f);
  EXPECT_EQ(character()->runSpeed, speedBase());
  EXPECT_FALSE(Active(speedLines()));
}

TEST_F(MovementApps, ShootingStarDashesInvincibleAndFlashesTheCaseBackToItsOwnColour) {
  Boot();
  PlayOnEmptyRoad();
  character()->runSpeed = speedBase();
  auto* star = Take<Tovrin::BtShootingStar>("ShootingStar");
  BtApp* speed = Take("Speed");
  engine::MeshRenderer* r =
      Tovrin::SkinManager::Instance()->GetModel()->GetComponentInChildren<engine::MeshRenderer>(true);
  ASSERT_NE(r, nullptr);
  // Copied before the tap, since the flashes change the colour of this same material.
  const engine::Color own = r->material()->color;
  const engine::Ref<engine::GameObject> stars = character()->fxStarsTrails;
  TapNow(star);
  EXPECT_EQ(character()->runSpeed, 5.0f * speedBase());
  EXPECT_TRUE(character()->invincible);
  EXPECT_TRUE(Active(stars));
  EXPECT_TRUE(Active(speedLines()));
  EXPECT_EQ(Pitches("Plane"), (std::vector<float>{1.5f}));
  Until(0.35f);
  EXPECT_LT(std::fabs(r->material()->color.g - star->changeColor.g), 0.05f) << "flashed to the star's colour";
  // The speed app asks for 3 times the normal speed while the star gives 5, so nothing changes
  // now. Its end still comes a second and a half later, at about 1.9 on the star's clock, and
  // brings the phone back to normal speed.
  Tap(speed);
  EXPECT_EQ(character()->runSpeed, 5.0f * speedBase()) << "a slower boost never slows the phone";
  Until(2.45f);
  EXPECT_EQ(character()->runSpeed, speedBase()) << "the speed app's end ends every boost";
  // The star's other effects outlive the speed: invincibility and trails end by 2.8, and the
  // colour has settled by 2.9.
  Until(2.55f);
  EXPECT_TRUE(character()->invincible);
  Until(2.7f);
  EXPECT_TRUE(Active(stars));
  Until(2.8f);
  EXPECT_FALSE(character()->invincible);
  EXPECT_FALSE(Active(stars));
  Until(2.9f);
  EXPECT_EQ(r->material()->color, own) << "the flashes end on the case's own colour";
}

TEST_F(MovementApps, AStarTappedDuringItsFlashStillEndsOnTheCasesOwnColour) {
  Boot();
  PlayOnEmptyRoad();
  auto* star = Take<Tovrin::BtShootingStar>("ShootingStar");
  // Lets the second tap count while the first tap's flash is still running.
  star->cooldown = 0.5f;
  engine::MeshRenderer* r =
      Tovrin::SkinManager::Instance()->GetModel()->GetComponentInChildren<engine::MeshRenderer>(true);
  const engine::Color own = r->material()->color;
  TapNow(star);
  Wait(0.9f);  // half-way to the flash colour
  TapNow(star);
  Until(2.9f);
  // The colour is mixed at the second tap. If the app took that mixture for the case's own colour,
  // the case would stay tinted.
  EXPECT_EQ(r->material()->color, own);
}

class Snap : public MovementApps, public ::testing::WithParamInterface<bool> {};

TEST_P(Snap, TheGhostPassesThroughObstaclesForItsTimeAndRunsFasterAtFirst) {
  const bool upgraded = GetParam();
  const float ghost = upgraded ? 6.0f : 3.0f;
  Boot();
  PlayOnEmptyRoad();
  // Tapped on a phone already running, as a player taps it: the camera has caught up.
  character()->runSpeed = speedBase();
  BtApp* snap = Take("Snap", upgraded);
  // The phone has to cover these 12 units and 2 more by 1.45, while the boost lasts. The reference
  // shows afterwards whether the block was broken on the way.
  engine::Ref<engine::GameObject> block(Obstacle({0, 0, phone().z + 12.0f}));
  TapNow(snap);
  EXPECT_TRUE(player()->isGhost());
  EXPECT_EQ(character()->runSpeed, (upgraded ? 3.0f : 1.5f) * speedBase());
  EXPECT_TRUE(Active(speedLines()));
  ASSERT_EQ(Pitches("UIPop").size(), 1u);
  Until(0.25f);
  EXPECT_LT(character()->transform()->GetChild(0)->localScale().x, 0.95f) << "the snap's pulse";
  Until(1.45f);
  EXPECT_GT(phone().z, block->transform()->position().z + 2.0f) << "through the block";
  EXPECT_EQ(state(), Tovrin::States::Playing);
  EXPECT_EQ(Plays("Death"), 0u);
  EXPECT_TRUE(block) << "passed through, not broken";
  Until(1.55f);
  EXPECT_EQ(character()->runSpeed, speedBase());
  EXPECT_FALSE(Active(speedLines()));
  // The pulse has to end at exactly 1; a small remainder would leave the phone the wrong size.
  EXPECT_EQ(character()->transform()->GetChild(0)->localScale().x, 1.0f);
  // The boost has ended at 1.5, but the ghost goes on to 3 seconds, or 6 when upgraded, so the two
  // need separate ends.
  Until(ghost - 0.05f);
  EXPECT_TRUE(player()->isGhost());
  Until(ghost + 0.05f);
  EXPECT_FALSE(player()->isGhost());
}

INSTANTIATE_TEST_SUITE_P(Apps, Snap, ::testing::Bool(), [](const auto& i) { return i.param ? "Upgraded" : "Plain"; });

TEST_F(MovementApps, ABoostThatRunsIntoALostRunIsNotUndoneByItsEnd) {
  Boot();
  PlayOnEmptyRoad();
  BtApp* speed = Take("Speed");
  character()->runSpeed = speedBase();
  TapNow(speed);
  game()->Lose();
  // Read after the loss and not assumed, so the test holds whatever speed a lost run leaves. The
  // boost's end falls due at 1.5, inside the wait below.
  const float stopped = character()->runSpeed;
  Until(1.6f);
  EXPECT_EQ(character()->runSpeed, stopped) << "the normal speed comes back only during a run";
}

}  // namespace
}  // namespace phonerun_test
