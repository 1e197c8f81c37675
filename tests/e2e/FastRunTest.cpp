// The phone at the speed burst's top speed (eight times the run speed, 4 m a physics
// step) still wins at the finish line and still takes the app of a gate it runs through,
// wherever the steps happen to fall around the line.
#include "RunFixture.h"
#include "game/apps/BtFire.h"
#include "game/apps/BtSpeed.h"
#include "game/apps/Gate.h"
#include "game/apps/PhoneMoves.h"

using namespace Tovrin;
using phonerun_test::RunTest;

namespace {

class FastRun : public RunTest, public ::testing::WithParamInterface<float> {
 protected:
  // Level 1 with its obstacles put away, so that only the line and the gates are met.
  void BootClearRoad() {
    Boot(1);
    for (const auto& o : map()->obstacles)
      if (o) o->SetActive(false);
  }
  void RunAt(float factor) {
    Play();
    PhoneMoves::RaiseSpeed(*character(), character()->speedBase * factor);
  }
  int FireButtons() const {
    std::vector<BtApp*> buttons;
    player()->appPos->gameObject()->GetComponentsInChildren(buttons, false);
    int n = 0;
    for (BtApp* b : buttons) n += dynamic_cast<BtFire*>(b) != nullptr;
    return n;
  }
};

TEST_P(FastRun, WinsAtTheFinish) {
  BootClearRoad();
  RunAt(GetParam());
  ASSERT_TRUE(StepUntil([&] { return state() != States::Playing; }, 30.0f)) << "ran on past the finish to z " << phone().z;
  EXPECT_EQ(state(), States::Win);
  StepUntil([] { return false; }, 1.0f);
  EXPECT_EQ(Plays("Fireworks"), 3u) << "the finish ran once";
}

TEST_P(FastRun, TakesTheAppOfAGateItRunsThrough) {
  BootClearRoad();
  const int before = FireButtons();
  ASSERT_NE(Place("Gates/GateFire", {phone().x, 0, 80}, map()->gatesParent.get()), nullptr);
  RunAt(GetParam());
  ASSERT_TRUE(StepUntil([&] { return phone().z > 90.0f || state() != States::Playing; }, 10.0f));
  Step();
  EXPECT_EQ(FireButtons(), before + 1) << "the phone passed the gate at z 80 and reached z " << phone().z;
}

// Speeds (times the run speed) that put the steps at different places around the line.
INSTANTIATE_TEST_SUITE_P(BurstSpeeds, FastRun,
                         ::testing::Values(BtSpeed::SPEED_FACTOR, 7.3f, 7.7f, BtSpeed::UPGRADED_SPEED_FACTOR),
                         [](const auto& i) {
                           // 7.3 times the run speed is Times7_3
                           const int tenths = static_cast<int>(i.param * 10.0f + 0.5f);
                           return "Times" + std::to_string(tenths / 10) + (tenths % 10 ? "_" + std::to_string(tenths % 10) : "");
                         });

}  // namespace
