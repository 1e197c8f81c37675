// What the road does to the running phone: crashes, the invincible phone against
// what it can and cannot break, the breakable wall's pieces, the side road, the
// water and the finish.
#include <algorithm>

#include "RunFixture.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Haptics.h"
#include "engine/render/Renderer.h"
#include "game/player/CameraFollow.h"
#include "game/world/End.h"
#include "game/world/Obstacles.h"
#include "game/world/SideRoad.h"
#include "game/world/WallBreakable.h"
#include "game/world/Water.h"

using namespace Tovrin;
using engine::GameObject;
using phonerun_test::RunTest;

namespace {

class Road : public RunTest {};

size_t RootsNamed(std::string_view prefix) {
  size_t n = 0;
  for (const auto& r : engine::Engine::Find()->activeScene().roots())
    n += r->name.rfind(prefix, 0) == 0 && !r->isDestroyed();
  return n;
}

std::vector<engine::RecordingAudioBackend::Play> PlaysOf(engine::RecordingAudioBackend& device, std::string_view clip) {
  std::vector<engine::RecordingAudioBackend::Play> out;
  for (const auto& p : device.plays())
    if (p.clip == clip) out.push_back(p);
  return out;
}

bool Listed(const GameObject* go) {
  for (const auto& o : TRBehaviour::game()->map->obstacles)
    if (o.raw() == go) return true;
  return false;
}

// Level 1's first block stands in the right lane at z 140: the finger steers the phone
// into it.
TEST_F(Road, HittingABlockLosesTheRunHalfASecondLaterWithOneDeathSound) {
  Boot(1);
  Play();
  DragTo(2.3f);
  ASSERT_TRUE(StepUntil([&] { return Plays("Death") > 0; }, 8.0f)) << "the phone never hit the block";
  const float hit = engine::Time::time();
  EXPECT_EQ(state(), States::Playing);
  EXPECT_FALSE(player()->canUseApps);
  EXPECT_FLOAT_EQ(character()->runSpeed, 0.0f);
  EXPECT_FALSE(character()->animator->enabled());
  ASSERT_TRUE(StepUntil([&] { return state() == States::Lose; }, 1.0f));
  EXPECT_NEAR(engine::Time::time() - hit, Obstacles::LOSE_DELAY, 0.04f);
  StepSeconds(1.0f);  // the phone tumbles and may touch the block again
  ASSERT_EQ(Plays("Death"), 1u);
  EXPECT_FLOAT_EQ(PlaysOf(device(), "Death")[0].volume, 1.0f);
  EXPECT_EQ(state(), States::Lose);
}

TEST_F(Road, ACrashLosesTheRunEvenWhenTheObstacleIsBrokenRightAfter) {
  Boot(1);
  Play();
  DragTo(2.3f);
  ASSERT_TRUE(StepUntil([&] { return Plays("Death") > 0; }, 8.0f)) << "the phone never hit the block";
  const float hit = engine::Time::time();
  // A helper's shot that was already on its way lands on the block the phone hit.
  map()->obstacles[0]->GetComponent<Obstacles>()->DestroyObstacle();
  ASSERT_TRUE(StepUntil([&] { return state() == States::Lose; }, 1.0f)) << "the run never ended";
  EXPECT_NEAR(engine::Time::time() - hit, Obstacles::LOSE_DELAY, 0.04f);
}

// Level 2: a crate at z 75, then a steel pillar at z 106, both in the right lane.
TEST_F(Road, TheInvinciblePhoneBreaksABlockAndBouncesOffABarrier) {
  Boot(2);
  GameObject* block = map()->obstacles[0].get();
  GameObject* barrier = map()->obstacles[2].get();
  ASSERT_TRUE(block->GetComponent<Obstacles>()->isDestructible);
  ASSERT_FALSE(barrier->GetComponent<Obstacles>()->isDestructible);
  ASSERT_FLOAT_EQ(block->transform()->position().x, barrier->transform()->position().x);
  Play();
  DragTo(block->transform()->position().x);
  character()->invincible = true;

  engine::Ref<GameObject> blockRef(block);
  ASSERT_TRUE(StepUntil([&] { return !blockRef; }, 3.0f)) << "the block was never broken";
  EXPECT_FALSE(Listed(block));
  EXPECT_EQ(engine::Haptics::Get().Count(engine::HapticPreset::Soft), 1u);
  EXPECT_EQ(state(), States::Playing);

  // The bounce: the first step whose velocity points back at -10.
  engine::Rigidbody* rb = character()->rb.get();
  ASSERT_TRUE(StepUntil([&] { return rb->velocity().z < -5.0f; }, 5.0f)) << "never bounced";
  EXPECT_NEAR(rb->velocity().z, -10.0f, 1.0f);
  EXPECT_NEAR(rb->velocity().y, 4.0f, 1.0f);
  EXPECT_NE(engine::Ref<GameObject>(barrier), nullptr);
  EXPECT_TRUE(Listed(barrier));
  StepSeconds(0.5f);
  EXPECT_EQ(state(), States::Playing);
  EXPECT_TRUE(player()->canUseApps);
  EXPECT_EQ(Plays("Death"), 0u);
}

// A spinner's rotor turns on its own; the phone's hit on it still reaches the spinner.
TEST_F(Road, TheRotorOfASpinnerIsPartOfTheSpinner) {
  Boot(1);
  GameObject* breakable = Place("Obstacles/Spinner", {0, 0, 15}, map()->obstaclesParent.get());
  GameObject* fatal = Place("Obstacles/Spinner", {0, 0, 30}, map()->obstaclesParent.get());
  map()->obstacles.emplace_back(breakable);
  map()->obstacles.emplace_back(fatal);
  Play();
  character()->invincible = true;
  engine::Ref<GameObject> breakableRef(breakable);
  ASSERT_TRUE(StepUntil([&] { return !breakableRef; }, 2.0f)) << "the invincible phone never broke the spinner";
  EXPECT_FALSE(Listed(breakable)) << "gone whole, post and all";
  character()->invincible = false;
  ASSERT_TRUE(StepUntil([&] { return Plays("Death") > 0; }, 2.0f)) << "the phone went through the rotor";
  EXPECT_LT(phone().z, 30.0f);
  EXPECT_TRUE(StepUntil([&] { return state() == States::Lose; }, 1.0f));
}

TEST_F(Road, TheBreakableWallsPiecesFlyShrinkAndVanishInTwoSeconds) {
  Boot(1);
  GameObject* wall = Place("Obstacles/WallBreakable", {0, 0, 20}, map()->obstaclesParent.get());
  map()->obstacles.emplace_back(wall);
  engine::Ref<GameObject> fractures = wall->GetComponent<WallBreakable>()->fractures;
  Play();
  character()->invincible = true;
  engine::Ref<GameObject> wallRef(wall);
  ASSERT_TRUE(StepUntil([&] { return !wallRef; }, 3.0f)) << "the wall never broke";
  EXPECT_FALSE(Listed(wall));
  ASSERT_EQ(Plays("BreakableWall"), 1u);
  EXPECT_FLOAT_EQ(PlaysOf(device(), "BreakableWall")[0].volume, 1.0f);
  EXPECT_FLOAT_EQ(PlaysOf(device(), "BreakableWall")[0].pitch, 0.8f);
  ASSERT_TRUE(fractures);
  EXPECT_EQ(fractures->transform()->parent(), map()->transform()) << "the pieces outlive the wall";
  std::vector<engine::Ref<GameObject>> pieces;
  for (const auto& ch : fractures->children()) pieces.emplace_back(ch.get());
  ASSERT_EQ(pieces.size(), 8u);
  const float broke = engine::Time::time();

  StepSeconds(1.0f);
  float farthest = 0;
  for (auto& p : pieces) {
    ASSERT_TRUE(p);
    EXPECT_LT(p->transform()->localScale().x, 0.9f);
    farthest = std::max(farthest, engine::Distance(p->GetComponent<engine::Rigidbody>()->worldCenterOfMass(),
                                                   engine::Vector3(0, 1, 20)));
  }
  EXPECT_GT(farthest, 3.0f) << "the blast threw the pieces apart";
  StepUntil([&] { return engine::Time::time() - broke >= 1.9f; }, 2.0f);
  EXPECT_TRUE(std::all_of(pieces.begin(), pieces.end(), [](auto& p) { return bool(p); }));
  StepSeconds(0.15f);
  EXPECT_TRUE(std::none_of(pieces.begin(), pieces.end(), [](auto& p) { return bool(p); }));
  EXPECT_EQ(state(), States::Playing);
}

TEST_F(Road, ASideRoadCarriesThePhoneAlongItsPathAndGivesTheAppsBack) {
  Boot(1);
  // Raised the way the GPS app does it.
  GameObject* group = Place("Road/SideRoad", {0, -0.5f, 10}, map()->sideroadsParent.get());
  SideRoad* road = group->GetComponentInChildren<SideRoad>();
  const engine::Vector3 end = road->path.back()->position();
  Play();
  DragTo(-2.3f);
  ASSERT_TRUE(StepUntil([&] { return character()->Freeze; }, 2.0f)) << "the phone never entered the side road";
  EXPECT_FALSE(player()->canUseApps);
  EXPECT_TRUE(TRBehaviour::cam()->cameraFollow->hardFollow);
  ASSERT_TRUE(player()->tweenPath.IsActive());
  const engine::Tween ride = player()->tweenPath;
  road->OnTriggerEnter(character()->col.get());  // a second side road while this one carries the phone
  EXPECT_TRUE(player()->tweenPath == ride) << "ignored while the apps are locked";
  const float entered = engine::Time::time();
  StepSeconds(1.2f);
  EXPECT_GT(phone().y, 1.5f) << "up on the side road";
  ASSERT_TRUE(StepUntil([&] { return !character()->Freeze; }, 2.0f));
  EXPECT_NEAR(engine::Time::time() - entered, SideRoad::RIDE_TIME, 0.1f);
  EXPECT_TRUE(player()->canUseApps);
  EXPECT_FALSE(TRBehaviour::cam()->cameraFollow->hardFollow);
  EXPECT_NEAR(phone().x, end.x, 0.2f);
  EXPECT_NEAR(phone().z, end.z, 2.0f) << "the body follows the path one physics step behind";
  EXPECT_NEAR(character()->destination.x, end.x, 0.2f);
  StepSeconds(0.3f);
  EXPECT_NEAR(phone().x, end.x, 0.2f) << "runs on straight from where the path ended";
  EXPECT_EQ(state(), States::Playing);
}

// The invincible phone bounces off a barrier and runs on into it: when the
// invincibility runs out it is a crash like any other, not a run held up in place
// for good. Running out on open road changes nothing.
TEST_F(Road, APhoneHeldUpAgainstABarrierCrashesWhenItsInvincibilityRunsOut) {
  Boot(1);
  EmptyRoad();
  GameObject* barrier = Place("Obstacles/Barrier", {0, 0, 40});
  ASSERT_FALSE(barrier->GetComponent<Obstacles>()->isDestructible);
  Play();
  character()->invincible = true;
  StepSeconds(0.3f);
  character()->invincible = false;  // on open road
  StepSeconds(0.3f);
  EXPECT_EQ(state(), States::Playing);
  EXPECT_GT(character()->runSpeed, 1.0f);

  character()->invincible = true;
  ASSERT_TRUE(StepUntil([&] { return phone().z > 38.5f; }, 3.0f)) << "never reached the barrier";
  StepSeconds(1.0f);  // bounced, and pressed against it again
  EXPECT_EQ(state(), States::Playing);
  EXPECT_EQ(Plays("Death"), 0u);
  EXPECT_LT(phone().z, 40.0f) << "held up in front of it";
  character()->invincible = false;
  ASSERT_TRUE(StepUntil([&] { return state() == States::Lose; }, 2.0f)) << "held up and running in place";
  EXPECT_EQ(Plays("Death"), 1u);
}

TEST_F(Road, LeavingTheWaterLosesTheRunButOnlyWhilePlaying) {
  Boot(1);
  Place("Road/Water", {0, 0, 8});
  Play();
  StepSeconds(0.5f);  // on the bridge now
  EXPECT_EQ(state(), States::Playing);
  // High over the bridge, as a jump or a flight carries the phone, it has not fallen in.
  character()->rb->SetPosition(phone() + engine::Vector3(0, 4, 0));
  StepSeconds(0.1f);
  EXPECT_GT(phone().y, 3.0f);
  EXPECT_EQ(state(), States::Playing);
  DragTo(-3.0f);  // off to the side: over the water now
  ASSERT_TRUE(StepUntil([&] { return state() == States::Lose; }, 1.0f)) << "left the water and kept running";
  EXPECT_LT(phone().x, -1.5f);
  EXPECT_EQ(Plays("Death"), 0u);

  // Back home, the phone goes back to the start: out of the water again, no effect.
  game()->SetState(States::Home);
  Step();
  EXPECT_EQ(state(), States::Home);
}

// Level 8 ends in water. A phone that runs off the road's end beside the bridge was
// never over the bridge: it falls in, and the run ends there instead of running on
// under the finish for good.
TEST_F(Road, RunningOffTheRoadsEndBesideTheBridgeFallsInAndLoses) {
  Boot(8);
  engine::Transform* water = map()->transform()->Find("Road/Water");
  ASSERT_NE(water, nullptr);
  const float waterAt = water->position().z;
  EmptyRoad();
  Place("Road/Water", {0, 0, waterAt});
  Play();
  character()->rb->SetPosition(engine::Vector3(2.8f, phone().y, waterAt - 50.0f));
  StepSeconds(0.3f);  // the camera catches up with the phone
  DragTo(2.8f);
  ASSERT_TRUE(StepUntil([&] { return state() != States::Playing; }, 4.0f)) << "fell in and kept running";
  EXPECT_EQ(state(), States::Lose);
  EXPECT_GT(phone().z, waterAt);
  EXPECT_LT(phone().y, -0.5f) << "in the water, not on the road";
  EXPECT_GT(phone().x, 2.0f) << "beside the bridge";
  EXPECT_EQ(Plays("Death"), 0u);
}

// Over the line alive, the run is won: sliding off the bridge in the moment before the
// win lands does not lose it. A phone that crashed before the line only slid over it.
TEST_F(Road, APhoneOverTheFinishLineAliveIsNotLostBeforeItsWinLands) {
  Boot(1);
  for (const bool crashed : {false, true}) {
    SCOPED_TRACE(crashed ? "crashed before the line" : "alive");
    EmptyRoad();
    GameObject* water = Place("Road/Water", {0, 0, 8});
    Place("Road/Finish", {0, 0, 30});
    Play();
    if (crashed) player()->canUseApps = false;  // as a crash leaves it, its loss on the way
    ASSERT_TRUE(StepUntil([&] { return Plays("Fireworks") > 0; }, 2.0f));
    static_cast<engine::MonoBehaviour*>(water->GetComponent<Water>())->OnTriggerExit(character()->col.get());
    ASSERT_TRUE(StepUntil([&] { return state() != States::Playing; }, 1.0f));
    StepSeconds(0.3f);
    EXPECT_EQ(state(), crashed ? States::Lose : States::Win);
    game()->SetState(States::Home);  // a fresh map for the next case
    Step();
  }
}

TEST_F(Road, TheFinishWinsAFractionOfASecondAfterTheLineWithFireworks) {
  Boot(1);
  GameObject* finish = Place("Road/Finish", {0, 0, 20});
  Play();
  ASSERT_TRUE(StepUntil([&] { return Plays("Fireworks") > 0; }, 2.0f));
  const float crossed = engine::Time::time();
  EXPECT_EQ(Plays("Fireworks"), 1u);
  EXPECT_EQ(state(), States::Playing);
  EXPECT_FALSE(finish->GetComponent<engine::MeshRenderer>()->enabled()) << "the marking goes out";
  EXPECT_EQ(RootsNamed("WinConfetti"), 1u) << "the win effect goes off at the phone";
  // Crossing the line again before the win lands starts nothing more.
  StepSeconds(0.05f);
  finish->GetComponent<End>()->OnTriggerEnter(character()->col.get());
  EXPECT_EQ(Plays("Fireworks"), 1u);
  EXPECT_EQ(RootsNamed("WinConfetti"), 1u);
  ASSERT_TRUE(StepUntil([&] { return state() == States::Win; }, 1.0f));
  EXPECT_NEAR(engine::Time::time() - crossed, End::WIN_DELAY, 0.04f);
  EXPECT_NEAR(glm::length(character()->rb->velocity()), 0.0f, 0.5f);
  StepSeconds(0.4f);
  const auto fireworks = PlaysOf(device(), "Fireworks");
  ASSERT_EQ(fireworks.size(), 3u);
  const float pitches[3][2] = {{1.5f, 2.0f}, {0.5f, 1.0f}, {1.5f, 2.0f}};  // high, low, high
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(fireworks[i].volume, 1.0f) << i;
    EXPECT_GE(fireworks[i].pitch, pitches[i][0]) << i;
    EXPECT_LE(fireworks[i].pitch, pitches[i][1]) << i;
  }
  const float z = phone().z;
  StepSeconds(0.5f);
  EXPECT_NEAR(phone().z, z, 0.3f) << "the phone stops at the finish";
  EXPECT_EQ(Plays("Fireworks"), 3u);
}

TEST_F(Road, TheFinishIgnoresThePhoneOnceTheRunIsLost) {
  Boot(1);
  GameObject* finish = Place("Road/Finish", {0, 0, 60});
  Play();
  game()->Lose();  // fell in the water just before the line
  ASSERT_EQ(state(), States::Lose);
  finish->GetComponent<End>()->OnTriggerEnter(character()->col.get());
  StepSeconds(0.5f);
  EXPECT_EQ(Plays("Fireworks"), 0u);
  EXPECT_TRUE(finish->GetComponent<engine::MeshRenderer>()->enabled());
  EXPECT_EQ(state(), States::Lose);
}

}  // namespace
