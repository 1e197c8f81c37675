// The helpers on the road, on the game scene with a road of the test's own obstacles:
// whom the hunter and the pirate shoot and in what order, what happens to a shot whose
// target went meanwhile, the runner's charge, the thief's snatch (and its empty-handed
// run), the pads that bring helpers, and every helper gone at a change of state.
#include "game/apps/AppsFixture.h"

#include "engine/physics/BoxCollider.h"
#include "game/world/HHunter.h"
#include "game/world/HPirate.h"
#include "game/world/HRunner.h"
#include "game/world/HThief.h"
#include "game/world/HelperSpot.h"

namespace phonerun_test {
namespace {

using Ref = engine::Ref<engine::GameObject>;

class Helpers : public AppsTest {
 protected:
  // Puts a helper under the map and returns its behaviour, or null when the template is missing.
  // The helper does not start its work here; the tests call Action for that.
  template <class H>
  H* Bring(const char* name) {
    engine::GameObject* t = engine::Resources::Load<engine::GameObject>((std::string("Helpers/") + name).c_str());
    EXPECT_NE(t, nullptr) << name;
    if (!t) return nullptr;
    engine::GameObject* go = engine::Instantiate(t, map()->transform());
    return go->GetComponent<H>();
  }
  // Steps until `helper` is gone; the seconds it took, or -1 on time-out.
  template <class H>
  float UntilGone(const engine::Ref<H>& helper, float seconds) {
    // The helper comes in as a Ref because a Ref turns false once its object is destroyed, where a
    // bare pointer would dangle. A time-out gives -1, so a test that expects more than 0 also
    // fails on a helper that never leaves.
    const float start = engine::Time::time();
    return StepUntil([&] { return !helper; }, seconds) ? engine::Time::time() - start : -1.0f;
  }
  // A block on the obstacle layer that has lost its obstacle behaviour.
  engine::GameObject* Plain(engine::Vector3 at) {
    engine::GameObject* go = Place("Obstacles/Block", at);
    // Removed immediately, not at the end of the frame, so the block is already without its
    // behaviour when the caller gets it.
    engine::Object::DestroyImmediate(go->GetComponent<Tovrin::Obstacles>());
    return go;
  }
};

TEST_F(Helpers, TheHunterShootsTheNearestObstaclesMoreThanFourUnitsAheadAQuarterSecondApart) {
  Boot();
  Play();
  // Only 12 and 30 are fair targets: 3.9 lies just inside the four-unit limit and -6 is behind the
  // phone. The farther one is created first, so shooting in order of creation would fail.
  Ref farther(Obstacle({2.3f, 0, 30})), nearer(Obstacle({-2.3f, 0, 12})), tooClose(Obstacle({2.3f, 0, 3.9f})),
      behind(Obstacle({2.3f, 0, -6}));
  auto* hunter = Bring<Tovrin::HHunter>("HHunter");
  ASSERT_NE(hunter, nullptr);
  ASSERT_EQ(hunter->shots, 3);
  // Taken while the hunter is still there, since the last check has to notice it going.
  engine::Ref<Tovrin::HHunter> alive(hunter);
  EXPECT_EQ(hunter->transform()->parent(), Tovrin::TRBehaviour::cam()->trCamera->transform()) << "rides the camera";
  hunter->Action();
  // With the 0.2 seconds allowed next, this places the first shot between 0.95 and about 1.15
  // seconds after Action.
  Wait(0.95f);
  EXPECT_EQ(Plays("Shoot"), 0u) << "leaning in first";
  ASSERT_TRUE(StepUntil([&] { return Plays("Shoot") == 1; }, 0.2f));
  const float first = engine::Time::time();
  ASSERT_TRUE(StepUntil([&] { return Plays("Shoot") == 2; }, 0.3f));
  EXPECT_NEAR(engine::Time::time() - first, 0.25f, 0.03f);
  ASSERT_TRUE(StepUntil([&] { return !nearer; }, 0.3f));
  EXPECT_TRUE(farther) << "the nearest goes first";
  ASSERT_TRUE(StepUntil([&] { return !farther; }, 0.5f));
  // Longer than the quarter second between shots, so an unwanted third shot would have been heard
  // by now.
  Wait(0.4f);
  EXPECT_EQ(Plays("Shoot"), 2u) << "two targets, two shots of three";
  EXPECT_TRUE(tooClose);
  EXPECT_TRUE(behind);
  // The clock starts here, after at least 0.4 seconds of waiting, so the lower bound is 1.3 and
  // not the full two seconds.
  EXPECT_GT(UntilGone(alive, 2.5f), 1.3f) << "leans away for two seconds, then leaves";
}

TEST_F(Helpers, AShotWhoseTargetWentMeanwhileOnlyLosesItsProjectile) {
  Boot();
  Play();
  // Distances 12, 20 and 28 fix the shooting order as first, second, third.
  Ref first(Obstacle({0, 0, 12})), second(Obstacle({2.3f, 0, 20})), third(Obstacle({-2.3f, 0, 28}));
  auto* hunter = Bring<Tovrin::HHunter>("HHunter");
  hunter->Action();
  ASSERT_TRUE(StepUntil([&] { return Plays("Shoot") == 1; }, 1.2f));
  Step();
  // Bullets are children of the gun, so its child count tells how many are in flight.
  ASSERT_EQ(hunter->gun->childCount(), 1) << "a bullet in flight";
  // Broken by something else: the first as the bullet flies, the second before its turn.
  engine::Object::Destroy(first.get());
  // Destroy takes effect later, so the step that follows lets both targets really go before
  // anything is counted.
  engine::Object::Destroy(second.get());
  Step();
  // Counted after the targets are gone and before the bullet arrives, so that only a burst caused
  // by the bullet could change the number.
  const size_t bursts = static_cast<size_t>(CountNamed("ObstacleBurst"));
  // Covers both the bullet's arrival and the moment the second shot would be due, 0.25 seconds
  // after the first.
  Wait(0.45f);
  EXPECT_EQ(hunter->gun->childCount(), 0) << "the bullet is gone";
  EXPECT_EQ(static_cast<size_t>(CountNamed("ObstacleBurst")), bursts) << "and broke nothing on arrival";
  engine::Ref<Tovrin::HHunter> alive(hunter);
  Wait(0.5f);
  EXPECT_EQ(Plays("Shoot"), 1u) << "the shooting ends at the missing second target";
  // The third target is in range and two shots are left, yet the hunter does not skip ahead to it.
  EXPECT_TRUE(third) << "no shot after the missing one";
  EXPECT_GT(UntilGone(alive, 2.5f), 0.0f);
}

TEST_F(Helpers, ThePirateFiresOneBallAMuzzleAndEachLandingBreaksItsTarget) {
  Boot();
  Play();
  std::vector<Ref> targets;
  // Targets stand at z 10, 16, 22, 28, 34 and 40, alternating left and right. Two more than the
  // four muzzles, so the last two show that no muzzle fires twice.
  for (int i = 0; i < 6; ++i) targets.emplace_back(Obstacle({i % 2 ? 2.3f : -2.3f, 0, 10.0f + 6.0f * i}));
  auto* ship = Bring<Tovrin::HPirate>("HPirate");
  ASSERT_NE(ship, nullptr);
  ASSERT_EQ(ship->cannonsHead.size(), 4u);
  engine::Ref<Tovrin::HPirate> alive(ship);
  ship->Action();
  // One second of sailing in, four balls a quarter second apart and 1.3 seconds for the last one
  // to land: 3.3 seconds in all.
  Wait(1.0f + 4 * 0.25f + 1.3f);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(targets[static_cast<size_t>(i)]) << "target " << i;
  EXPECT_TRUE(targets[4]);
  EXPECT_TRUE(targets[5]);
  // Four balls leaving and four landing make eight.
  EXPECT_EQ(Plays("Nuke"), 8u) << "a boom as each ball leaves and as it lands";
  EXPECT_GT(UntilGone(alive, 2.0f), 0.0f) << "sails out and goes";
}

TEST_F(Helpers, APirateBallWhoseTargetWentMeanwhileJustGoes) {
  Boot();
  Play();
  Ref only(Obstacle({0, 0, 15}));
  auto* ship = Bring<Tovrin::HPirate>("HPirate");
  ship->Action();
  // The first boom is the ball leaving, so the target is destroyed while the ball is in the air.
  ASSERT_TRUE(StepUntil([&] { return Plays("Nuke") == 1; }, 1.2f));
  engine::Object::Destroy(only.get());
  const int bursts = CountNamed("ObstacleBurst");
  // Long enough for the ball to have landed; a second boom or a new burst would show up in the
  // counts.
  Wait(1.4f);
  EXPECT_EQ(Plays("Nuke"), 1u) << "no landing boom";
  EXPECT_EQ(CountNamed("ObstacleBurst"), bursts);
  std::vector<engine::Transform*> balls;
  // Balls belong to the game object, not the ship. The name only has to begin with CannonBall, and
  // a ball already marked destroyed but still listed as a child is passed over.
  for (int i = 0; i < game()->transform()->childCount(); ++i)
    if (game()->transform()->GetChild(i)->gameObject()->name.rfind("CannonBall", 0) == 0 &&
        !game()->transform()->GetChild(i)->gameObject()->isDestroyed())
      balls.push_back(game()->transform()->GetChild(i));
  EXPECT_TRUE(balls.empty());
}

TEST_F(Helpers, TheRunnerChargesFromBehindAndLeavesAfterItsLastHitWithOrWithoutAnObstacle) {
  Boot();
  Play();
  // Body, transform and destination are moved together, so the phone stands in the right lane and
  // has no other place to head for.
  character()->rb->SetPosition({2.3f, 0, 0});
  character()->transform()->SetPosition({2.3f, 0, 0});
  character()->destination = {2.3f, 0, 0};
  Step();
  Ref block(Obstacle({-2.3f, 0, 12})), untouched(Obstacle({-2.3f, 0, 60}));
  Ref plain(Plain({-2.3f, 0, 30}));
  auto* runner = Bring<Tovrin::HRunner>("HRunner");
  ASSERT_NE(runner, nullptr);
  // Two hits are allowed: the block at z 12 and the plain box at 30. The block at 60 lies beyond
  // both and must survive.
  runner->maxDestroy = 2;
  // The runner takes the side opposite the phone: phone at 2.3, runner at -2.3.
  EXPECT_NEAR(runner->transform()->position().x, -2.3f, 1e-3f) << "across the road";
  EXPECT_NEAR(runner->transform()->position().z, -2.0f, 0.05f) << "two behind the phone";
  Wait(0.5f);
  EXPECT_NEAR(runner->transform()->position().z, -2.0f, 0.05f) << "stands until it acts";
  engine::Ref<Tovrin::HRunner> alive(runner);
  runner->Action();
  ASSERT_TRUE(StepUntil([&] { return !block; }, 1.0f)) << "at z " << runner->transform()->position().z;
  EXPECT_EQ(runner->counter, 1);
  EXPECT_GT(UntilGone(alive, 1.5f), 0.0f) << "the plain obstacle-layer box counts as its second hit";
  EXPECT_TRUE(untouched);
  EXPECT_TRUE(plain) << "no obstacle behaviour: nothing to break";
  int puffs = 0;
  // Looks among the scene's roots, because an effect still parented to the runner would have gone
  // with it. Each match adds one.
  for (const auto& go : engine::Engine::Get().activeScene().roots())
    puffs += go->name.rfind("RunnerPuff", 0) == 0;
  EXPECT_EQ(puffs, 1) << "its effect stays where it left";
}

TEST_F(Helpers, TheThiefSnatchesTheNewestAppAndLeavesTheOthers) {
  Boot();
  Play();
  TakeFromGate("Fire");
  TakeFromGate("Elec");
  Wait(0.6f);
  ASSERT_EQ(Buttons().size(), 2u);
  // The list runs from oldest to newest, so Elec, taken second, is at index 1.
  engine::Ref<Tovrin::BtApp> older(Buttons()[0]), newest(Buttons()[1]);
  auto* thief = Bring<Tovrin::HThief>("HThief");
  ASSERT_NE(thief, nullptr);
  ASSERT_NE(thief->animator, nullptr);
  engine::Ref<Tovrin::HThief> alive(thief);
  thief->Action();
  // The thief waits before it runs: the flag is read just after two seconds, and the snatched
  // button is looked at 0.3 seconds later.
  Wait(2.1f);
  EXPECT_TRUE(thief->animator->GetBool("Run"));
  Wait(0.3f);
  EXPECT_GT(std::fabs(newest->transform()->localEulerAngles().z), 1.0f) << "spinning away";
  EXPECT_GT(UntilGone(alive, 1.5f), 0.0f);
  Wait(0.3f);
  EXPECT_FALSE(newest);
  EXPECT_TRUE(older);
  EXPECT_EQ(Buttons().size(), 1u);
}

TEST_F(Helpers, AThiefFindingNoAppsOnlyRunsAcross) {
  Boot();
  Play();
  ASSERT_TRUE(Buttons().empty());
  auto* thief = Bring<Tovrin::HThief>("HThief");
  engine::Ref<Tovrin::HThief> alive(thief);
  thief->Action();
  Wait(2.2f);
  // Viewport x goes from 0 at the left edge to 1 at the right, so a falling value means leftward
  // on screen whichever way the camera faces.
  const float x0 = Tovrin::TRBehaviour::cam()->trCamera->WorldToViewportPoint(thief->transform()->position()).x;
  Wait(0.6f);
  // The thief is used again on the next line, so the test stops here if it has already left.
  ASSERT_TRUE(alive);
  const float x1 = Tovrin::TRBehaviour::cam()->trCamera->WorldToViewportPoint(thief->transform()->position()).x;
  EXPECT_LT(x1, x0) << "running right to left across the screen";
  EXPECT_GT(UntilGone(alive, 1.0f), 0.0f);
  EXPECT_EQ(state(), Tovrin::States::Playing);
  EXPECT_TRUE(Buttons().empty());
}

TEST_F(Helpers, AChangeOfStateRemovesEveryHelperAtOnce) {
  Boot();
  Play();
  // Gives the hunter and the pirate something to shoot at, so they are busy when the state
  // changes.
  Obstacle({0, 0, 20});
  std::vector<engine::Ref<Tovrin::HelperBase>> all = {Bring<Tovrin::HHunter>("HHunter"),
                                                      Bring<Tovrin::HPirate>("HPirate"),
                                                      Bring<Tovrin::HRunner>("HRunner"), Bring<Tovrin::HThief>("HThief")};
  for (auto& h : all) {
    ASSERT_TRUE(h);
    h->Action();
  }
  // About when the first shots fall and before the thief is expected to run, so the helpers are
  // caught in mid-action.
  Wait(1.1f);
  game()->Lose();
  // A single step is all they get, far less than the time any of them needs to leave by itself.
  Step();
  for (auto& h : all) EXPECT_FALSE(h);
}

TEST_F(Helpers, APadBringsItsHelperAsThePhoneNearsItAndSetsItToWorkOrSendsItAway) {
  Boot();
  Play();
  // Far beyond both pads, to be the hunter's target once it is brought.
  Obstacle({0, 0, 80});
  // The phone runs down the middle: this pad, at x 0, is in its way, while the thief's at 2.3 is
  // passed by.
  auto* taken = Place("Road/HelperSpotHunter", {0, 0, 30})->GetComponent<Tovrin::HelperSpot>();
  auto* missed = Place("Road/HelperSpotThief", {2.3f, 0, 45})->GetComponent<Tovrin::HelperSpot>();
  ASSERT_NE(taken, nullptr);
  ASSERT_NE(missed, nullptr);
  Step();
  EXPECT_EQ(taken->iIcon->sprite.get(), engine::Resources::Load<engine::Sprite>("Sprites/Apps/HelperHunter"));
  EXPECT_EQ(taken->summoned(), nullptr) << "not yet: the phone is far";
  character()->runSpeed = 20.0f;
  ASSERT_TRUE(StepUntil([&] { return taken->summoned() != nullptr; }, 1.0f));
  // Guards against an early summons: the phone must have come within summonAhead of the pad at z
  // 30, give or take one unit.
  EXPECT_GT(phone().z, 30.0f - taken->summonAhead - 1.0f);
  ASSERT_TRUE(StepUntil([&] { return taken->spent(); }, 2.0f)) << "the phone runs over the hunter's pad";
  engine::Ref<Tovrin::HelperBase> hunter(taken->summoned());
  ASSERT_TRUE(StepUntil([&] { return Plays("Shoot") > 0; }, 1.5f)) << "the hunter is at work";
  ASSERT_TRUE(StepUntil([&] { return missed->spent(); }, 2.0f));
  EXPECT_EQ(missed->summoned(), nullptr) << "the thief, passed by, leaves without a snatch";
  EXPECT_EQ(state(), Tovrin::States::Playing);
}

}  // namespace
}  // namespace phonerun_test
