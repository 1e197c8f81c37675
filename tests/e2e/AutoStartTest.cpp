// The development shortcut that stands in for the menus: a run starts whenever the
// game is at home, and two seconds after it ends the game goes home again, so a
// loss replays the level and a win builds the next.
#include "../../app/phonerun/AutoStart.h"
#include "RunFixture.h"

using namespace Tovrin;
using phonerun_test::RunTest;

namespace {

class AutoStartLoop : public RunTest {};

TEST_F(AutoStartLoop, ALossGoesHomeAfterTwoSecondsAndTheSameLevelRunsAgain) {
  Boot(1);
  phonerun_app::AutoStart::Add();
  Step();
  ASSERT_EQ(state(), States::Playing);
  // Nobody steers: level 1's first block, in the middle of the road, ends the run.
  ASSERT_TRUE(StepUntil([&] { return state() != States::Playing; }, 10.0f));
  ASSERT_EQ(state(), States::Lose);
  const float lost = engine::Time::unscaledTime();
  ASSERT_TRUE(StepUntil([&] { return state() != States::Lose; }, 3.0f));
  EXPECT_NEAR(engine::Time::unscaledTime() - lost, phonerun_app::AutoStart::BACK_HOME_AFTER, 0.05f);
  Step();
  EXPECT_EQ(state(), States::Playing);
  EXPECT_EQ(MapName(), "Map0");
  EXPECT_LT(phone().z, 2.0f) << "the phone starts the road again";
}

TEST_F(AutoStartLoop, TheGameShowsTheRoadForAWhileBeforeThePhoneSetsOff) {
  Boot(1);
  phonerun_app::AutoStart::Add(1.0f);
  const float start = engine::Time::unscaledTime();
  ASSERT_TRUE(StepUntil([&] { return state() == States::Playing; }, 2.0f));
  EXPECT_NEAR(engine::Time::unscaledTime() - start, 1.0f, 0.05f);
}

}  // namespace
