// The authored levels, played through: level 1 by a fixed drag sequence, every
// level by the look-ahead driver. Each must be won, in 15 to 35 s of running.
#include "app/play/Autopilot.h"
#include "RunFixture.h"
#include "game/apps/Gate.h"

#include <algorithm>

#include <cstdio>
#include <string>

using namespace Tovrin;
using phonerun_play::Autopilot;
using phonerun_test::RunTest;

namespace {

constexpr int LEVELS = 40;  // the game scene's numberMaps

class Levels : public RunTest {};

// Level 1's blocks by lane: right, left, right, left, right, middle, left, at z 140
// to 476. The phone that starts in the middle and stays there passes the first five;
// the drag goes to a lane that stays clear to the finish.
TEST_F(Levels, LevelOneIsWonByAScriptOfDrags) {
  Boot(1);
  Play();
  struct Move {
    float atZ;
    float x;
  };
  const Move script[] = {{5, 0.0f}, {356, 2.3f}};
  for (const Move& m : script) {
    ASSERT_TRUE(StepUntil([&] { return phone().z >= m.atZ || state() != States::Playing; }, 20.0f));
    ASSERT_EQ(state(), States::Playing) << "crashed before z " << m.atZ << " at x " << phone().x;
    DragTo(m.x);
  }
  Lift();
  ASSERT_TRUE(StepUntil([&] { return state() != States::Playing; }, 10.0f));
  EXPECT_EQ(state(), States::Win);
  EXPECT_EQ(Plays("Death"), 0u);
}

// A first-time player who does nothing: four seconds of open road after Play, and the
// fire gate, wide across the road, met two seconds before the first block.
TEST_F(Levels, LevelOneOpensOnFourSecondsOfRoadAndItsGateComesFirst) {
  Boot(1);
  float firstBlock = 1e9f;
  for (const auto& o : map()->obstacles) firstBlock = std::min(firstBlock, o->transform()->position().z);
  float firstGate = 1e9f;
  for (const auto* g : map()->gatesParent->gameObject()->GetComponentsInChildren<Gate>())
    firstGate = std::min(firstGate, g->transform()->position().z);
  Play();
  const float start = engine::Time::time();
  float atGate = -1;
  ASSERT_TRUE(StepUntil([&] {
    if (atGate < 0 && phone().z >= firstGate) atGate = engine::Time::time();
    return phone().z >= firstBlock - 1.5f || state() != States::Playing;
  }, 20.0f));
  ASSERT_EQ(state(), States::Playing);
  const float atBlock = engine::Time::time();
  EXPECT_GE(atBlock - start, 4.0f) << "the first block is met too soon";
  ASSERT_GE(atGate, 0.0f);
  EXPECT_GE(atBlock - atGate, 2.0f) << "the fire gate comes too close to the first block";
  EXPECT_EQ(player()->appPos->childCount(), 1) << "the gate, across the whole road, gave the phone its fire";
}

class EveryLevel : public RunTest, public ::testing::WithParamInterface<int> {};

// The autopilot steers and taps the apps the gates hand out, as `phonerun-tool
// autoplay` does; each level's row (time, road length at the running speed, apps) is
// printed for the level table.
// The road is 15 to 35 s long at the running speed; a burst of speed (the speed app,
// the shooting star, the snap) may win it sooner.
TEST_P(EveryLevel, IsWonByTheAutopilotInFifteenToThirtyFiveSeconds) {
  const int level = GetParam();
  Boot(level);
  Play();
  const float start = engine::Time::time();
  const float startZ = phone().z;
  Autopilot pilot;
  while (state() == States::Playing && engine::Time::time() - start < 40.0f) {
    pilot.Drive();
    Step();
  }
  pilot.Lift();
  const float took = engine::Time::time() - start;
  ASSERT_EQ(state(), States::Win) << "level " << level << " lost at z " << phone().z << ", x " << phone().x;
  EXPECT_EQ(Plays("Death"), 0u);
  const float atRunningSpeed = (phone().z - startZ) / character()->speedBase;
  EXPECT_GE(atRunningSpeed, 15.0f);
  EXPECT_LE(atRunningSpeed, 35.0f);
  EXPECT_LE(took, 35.0f);
  const bool burst =
      pilot.taps().count("BtSpeed") || pilot.taps().count("BtShootingStar") || pilot.taps().count("BtSnap");
  if (!burst) {
    EXPECT_GE(took, 15.0f) << "without a burst the run is as long as its road";
  }
  std::string apps;
  for (const std::string& a : pilot.appsUsed()) apps += (apps.empty() ? "" : ", ") + a + " x" + std::to_string(pilot.taps().at(a));
  std::printf("| %d | %.1f s | %.1f s | %s |\n", level, took, atRunningSpeed, apps.empty() ? "none" : apps.c_str());
}

// A steering finger alone, without the apps, still wins the first levels: they are
// the ones a new player meets before knowing what an app does.
class FirstLevels : public EveryLevel {};

TEST_P(FirstLevels, AreWonBySteeringAlone) {
  const int level = GetParam();
  Boot(level);
  const size_t obstacles = map()->obstacles.size();
  Play();
  const float start = engine::Time::time();
  Autopilot pilot;
  pilot.tapApps = false;
  while (state() == States::Playing && engine::Time::time() - start < 40.0f) {
    pilot.Drive();
    Step();
  }
  pilot.Lift();
  ASSERT_EQ(state(), States::Win) << "level " << level << " lost at z " << phone().z << ", x " << phone().x;
  EXPECT_EQ(map()->obstacles.size(), obstacles) << "nothing was destroyed on the way";
}

INSTANTIATE_TEST_SUITE_P(Maps, EveryLevel, ::testing::Range(1, LEVELS + 1),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });
INSTANTIATE_TEST_SUITE_P(Maps, FirstLevels, ::testing::Values(1, 2),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
