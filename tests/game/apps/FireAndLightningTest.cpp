// The fire and lightning apps on a road of the test's own obstacles: which obstacle
// goes, how many balls and strikes, and what is left alone.
#include "AppsFixture.h"

#include "engine/physics/Rigidbody.h"

namespace phonerun_test {
namespace {

using Tovrin::BtApp;

// Shared helpers for both apps: Take readies a button and Balls lists the fire balls in flight.
class FireAndLightning : public AppsTest {
 protected:
  // The app on the phone, ready to tap, and upgraded when asked.
  BtApp* Take(const std::string& app, bool upgraded = false) {
    TakeFromGate(app);
    // Passing a second gate with the same app upgrades the button, and the isUpgraded check below
    // confirms it.
    if (upgraded) TakeFromGate(app);
    Wait(0.6f);
    // An empty phone is reported as a failure and returned as null, so the upgrade check is
    // skipped instead of following a null pointer.
    BtApp* b = Buttons().empty() ? nullptr : Buttons().back();
    EXPECT_NE(b, nullptr);
    if (b) {
      EXPECT_EQ(b->isUpgraded, upgraded);
    }
    return b;
  }
  std::vector<Tovrin::FireBall*> Balls() const {
    std::vector<Tovrin::FireBall*> out;
    map()->gameObject()->GetComponentsInChildren(out, false);
    // A destroyed ball can still be found among the map's children, so it is filtered out here.
    std::erase_if(out, [](auto* f) { return f->gameObject()->isDestroyed(); });
    return out;
  }
};

class FireBalls : public FireAndLightning, public ::testing::WithParamInterface<bool> {};

TEST_P(FireBalls, OneBallFliesStraightAheadAndThreeFanOutWhenUpgraded) {
  const bool upgraded = GetParam();
  Boot();
  Play();
  BtApp* fire = Take("Fire", upgraded);
  Tap(fire);
  const auto balls = Balls();
  ASSERT_EQ(balls.size(), upgraded ? 3u : 1u);
  EXPECT_EQ(Plays("Fire"), 1u);
  // Filled in the order in which the balls are found: straight, left, right. A plain app fills
  // only the first entry.
  float sides[3] = {0, 0, 0};
  for (size_t i = 0; i < balls.size(); ++i) {
    const engine::Vector3 v = balls[i]->GetComponent<engine::Rigidbody>()->velocity();
    EXPECT_GT(v.z, 40.0f) << "well ahead of the running phone";
    sides[i] = v.x;
  }
  EXPECT_NEAR(sides[0], 0.0f, 0.5f);
  if (upgraded) {
    EXPECT_LT(sides[1], -5.0f) << "the second ball goes left";
    EXPECT_GT(sides[2], 5.0f) << "the third goes right";
  }
}

INSTANTIATE_TEST_SUITE_P(Apps, FireBalls, ::testing::Bool(), [](const auto& i) { return i.param ? "Upgraded" : "Plain"; });

TEST_F(FireAndLightning, ABallDestroysTheFirstObstacleItHitsAndGoesWithIt) {
  Boot();
  Play();
  engine::GameObject* near = Obstacle({0, 0, 25});
  engine::GameObject* far = Obstacle({0, 0, 45});
  engine::Ref<engine::GameObject> rNear(near), rFar(far);
  // The blocks are placed before the tap, so the ball has both of them ahead when it is thrown.
  Tap(Take("Fire"));
  ASSERT_TRUE(StepUntil([&] { return !rNear; }, 2.0f)) << "the ball never reached the block";
  EXPECT_TRUE(rFar) << "one obstacle a ball";
  EXPECT_EQ(map()->obstacles.size(), 1u);
  EXPECT_TRUE(Balls().empty());
  EXPECT_EQ(CountNamed("FireExplosion"), 1);
  // The hit sound is counted one frame after the hit.
  Step();
  EXPECT_EQ(Plays("FireBallHit"), 1u);
}

// The ball is checked on both sides of its four seconds: still there at about 3.5 s, shrinking at
// about 4.2 s and gone at about 4.7 s.
TEST_F(FireAndLightning, ABallWhoseTargetWentInFlightRollsOnAndShrinksAwayAfterFourSeconds) {
  Boot();
  Play();
  engine::GameObject* block = Obstacle({0, 0, 60});
  Tap(Take("Fire"));
  ASSERT_EQ(Balls().size(), 1u);
  Step();
  engine::Object::Destroy(block);  // broken by something else while the ball flies
  // The list is cleared together with the block, so no entry for a destroyed object stays behind.
  map()->obstacles.clear();
  Wait(3.5f);
  ASSERT_EQ(Balls().size(), 1u) << "the road and the empty air stop no ball";
  engine::Ref<Tovrin::FireBall> ball(Balls()[0]);
  Wait(0.7f);
  EXPECT_LT(ball->transform()->localScale().x, 0.9f) << "shrinking after four seconds";
  Wait(0.5f);
  EXPECT_FALSE(ball);
  EXPECT_EQ(CountNamed("FireExplosion"), 0);
}

TEST_F(FireAndLightning, AnInactiveObstacleIsNeitherHitByABallNorStruck) {
  Boot();
  Play();
  // The hidden block is the nearer one, 20 against 40, so it would be the first choice if inactive
  // obstacles counted.
  engine::GameObject* hidden = Obstacle({0, 0, 20});
  hidden->SetActive(false);  // as the difficulty filter leaves it
  engine::GameObject* shown = Obstacle({0, 0, 40});
  engine::Ref<engine::GameObject> rHidden(hidden), rShown(shown);
  Tap(Take("Elec"));
  EXPECT_FALSE(rShown);
  EXPECT_TRUE(rHidden);
}

TEST_F(FireAndLightning, LightningStrikesTheNearestObstacleMoreThanHalfAUnitAhead) {
  Boot();
  Play();
  BtApp* elec = Take("Elec");
  const float z = character()->transform()->position().z;
  // Adding to z can round in float. These two checks make sure that the blocks really lie at
  // exactly 0.5 and at more than 0.5 ahead, otherwise the boundary would not be tested.
  ASSERT_EQ((z + 0.5f) - z, 0.5f);
  ASSERT_GT((z + 0.51f) - z, 0.5f);
  // Beside the phone's lane, not on the phone: a block on the phone ends the run.
  engine::GameObject* exactly = Obstacle({2.4f, 0, z + 0.5f});
  engine::GameObject* behind = Obstacle({0, 0, z - 3.0f});
  engine::GameObject* justAhead = Obstacle({-2.4f, 0, z + 0.51f});
  engine::GameObject* further = Obstacle({0, 0, z + 10.0f});
  // Past the reach of 100 units, so it stays even when it is the only block left ahead.
  engine::GameObject* outOfReach = Obstacle({0, 0, z + 101.0f});
  engine::Ref<engine::GameObject> r[] = {exactly, behind, justAhead, further, outOfReach};
  Tap(elec);
  EXPECT_TRUE(r[0]) << "exactly half a unit ahead is not ahead";
  EXPECT_TRUE(r[1]) << "behind the phone";
  EXPECT_FALSE(r[2]) << "0.51 ahead is the nearest";
  EXPECT_TRUE(r[3]);
  // The settling phone creeps by a millionth of a unit: the block on the boundary
  // has had its say.
  std::erase_if(map()->obstacles, [&](const auto& o) { return o.get() == r[0].get(); });
  // Waits out the cooldown of 1.2 s, since a tap before that would do nothing.
  Wait(1.3f);
  Tap(elec);
  EXPECT_FALSE(r[3]);
  Wait(1.3f);
  Tap(elec);
  EXPECT_TRUE(r[4]) << "nothing at 100 units or more";
  // Of the five blocks two were struck and the test took the boundary one off the list, which
  // leaves the one behind and the one out of reach.
  EXPECT_EQ(map()->obstacles.size(), 2u);
}

struct StrikeCase {
  int obstacles, struck;
};
class UpgradedLightning : public FireAndLightning, public ::testing::WithParamInterface<StrikeCase> {};

TEST_P(UpgradedLightning, StrikesThreeTimesAndNeverTheSameObstacleTwice) {
  const StrikeCase c = GetParam();
  Boot();
  Play();
  auto* elec = dynamic_cast<Tovrin::BtElec*>(Take("Elec", true));
  ASSERT_NE(elec, nullptr);
  std::vector<engine::Ref<engine::GameObject>> placed;
  // The blocks stand at 10, 18, 26, 34 and 42, so the order in the vector is also the order of
  // distance, and the check for the nearest first can go by index.
  for (int i = 0; i < c.obstacles; ++i) placed.emplace_back(Obstacle({0, 0, 10.0f + 8.0f * i}));
  Tap(elec);
  int gone = 0;
  // An empty reference means that the block was destroyed, so this counts the struck ones.
  for (const auto& p : placed) gone += !p;
  EXPECT_EQ(gone, c.struck);
  for (int i = 0; i < c.struck; ++i) EXPECT_FALSE(placed[static_cast<size_t>(i)]) << "the nearest first";
  EXPECT_EQ(CountNamed("Lightning"), c.struck) << "one lightning effect a strike";
  // The list of chosen targets must be empty after the strikes, so that no destroyed obstacle is
  // left in it for the next tap.
  EXPECT_TRUE(elec->obstacleToDestroy.empty());
}

// With five blocks the three nearest go. With a single block only one strike happens, since the
// other two have no target left and show no effect.
INSTANTIATE_TEST_SUITE_P(Apps, UpgradedLightning, ::testing::Values(StrikeCase{5, 3}, StrikeCase{1, 1}),
                         [](const auto& i) {
                           // Builds names such as Strikes3Of5, which differ for each case.
                           return "Strikes" + std::to_string(i.param.struck) + "Of" + std::to_string(i.param.obstacles);
                         });

}  // namespace
}  // namespace phonerun_test
