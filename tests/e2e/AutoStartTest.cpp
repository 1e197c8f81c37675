// The development shortcut that stands in for the menus: a run starts whenever the
// game is at home, and two seconds after it ends the game goes home again, so a
// loss replays the level and a win builds the next.
#include "../../app/phonerun/AutoPilot.h"
#include "../../app/phonerun/AutoStart.h"
#include "RunFixture.h"
#include "app/play/Autopilot.h"
#include "game/MenuFixture.h"

using namespace Tovrin;
using phonerun_test::RunTest;

namespace {

class AutoStartLoop : public RunTest {};

TEST_F(AutoStartLoop, ALossGoesHomeAfterTwoSecondsAndTheSameLevelRunsAgain) {
  Boot(1);
  phonerun_app::AutoStart::Add();
  Step();
  ASSERT_EQ(state(), States::Playing);
  // Nobody steers: level 1's first block in the middle of the road, at z 392, ends the run.
  ASSERT_TRUE(StepUntil([&] { return state() != States::Playing; }, 20.0f));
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

// --autopilot plays a long session on one store, every second run left unsteered:
// each steered run is driven as if it were the first, whatever the runs before it
// left behind (where the phone stood, a jump or a protection still counting down).
TEST_F(AutoStartLoop, EveryRunTheAutopilotSteersInALongSessionIsWon) {
  Boot(6);
  phonerun_app::AutoStart::Add();
  phonerun_app::AutoPilot::Add(2);
  std::string ends;
  for (int run = 1; run <= 5; ++run) {
    ASSERT_TRUE(StepUntil([&] { return state() == States::Playing; }, 5.0f)) << ends;
    const std::string map = MapName();
    ASSERT_TRUE(StepUntil([&] { return state() != States::Playing; }, 60.0f)) << ends;
    ends += map + (state() == States::Win ? " won, " : " lost, ");
    if (run % 2 == 1) {
      EXPECT_EQ(state(), States::Win) << "run " << run << ": " << ends;
    }
  }
}

class AutoStartUnderAds : public phonerun_test::MenuTest {};

// A skip asked for on the lose menu: while its ad is on screen the shortcut waits,
// so the watched ad wins the lost level from the lose menu; and the autopilot's
// thumb, pressed where that button is as a run ends, slides off without a tap.
TEST_F(AutoStartUnderAds, ASkipOnTheLoseMenuWinsTheLevelItWasAskedOn) {
  struct Case {
    const char* how;
    bool withdraw;  // the thumb slides off instead of lifting on the button
  } cases[] = {{"tapped", false}, {"withdrawn", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    if (&c != cases) Restart();
    Start();
    phonerun_app::AutoStart::Add();
    Step();
    ASSERT_EQ(game()->state(), States::Playing);
    game()->Lose();
    Step();
    engine::Button* skip = lose()->bSkip.get();
    ASSERT_TRUE(skip->gameObject()->activeInHierarchy());
    phonerun_play::Autopilot thumb;
    thumb.Press(Centre(skip));
    Step();
    if (c.withdraw) thumb.Withdraw();
    else thumb.Lift();
    Step();
    if (c.withdraw) {
      EXPECT_FALSE(ads()->rewardedVisible);
      continue;
    }
    ASSERT_TRUE(ads()->rewardedVisible);
    StepSeconds(phonerun_app::AutoStart::BACK_HOME_AFTER + 1.0f);
    EXPECT_EQ(game()->state(), States::Lose) << "nothing is reached under the ad";
    StepSeconds(3.0f);  // the demo ad closes itself at its end
    EXPECT_EQ(game()->state(), States::Win);
    EXPECT_EQ(data()->GetLevel(), 2);
  }
}

}  // namespace
