// The home, in-run and lose menus in the game scene: buttons tapped through the
// event system at their place on a phone-sized screen, frames stepped, ads served
// by the demo network with short delays.
#include <gtest/gtest.h>

#include <set>

#include "engine/ads/DemoAdNetwork.h"
#include "engine/input/Input.h"
#include "engine/platform/DeviceServices.h"
#include "engine/ui/UI.h"
#include "game/MenuFixture.h"
#include "game/apps/BonusApp.h"
#include "game/menus/Menus.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/services/AdsManager.h"
#include "game/services/I18nManager.h"
#include "game/services/NoInternetManager.h"
#include "game/services/SettingManager.h"

using namespace Tovrin;
using engine::Time;
using phonerun_test::GameTest;

namespace {

// Each test drives the whole game scene through MenuTest and reads the outcome from the menus' own
// widgets and the stored data. Values a start should find are stored before Start(), and tests
// with several cases call Restart() between them so that each begins on a new game.
class Menus : public phonerun_test::MenuTest {
 protected:
  // A loss; the lose menu's buttons answer from its first frame on.
  void LoseRun() {
    // The loss is called directly, not played out, so no obstacle or battery timing enters these
    // tests. A failed ASSERT_TRUE returns from this helper only; the calling test goes on.
    game()->Lose();
    ASSERT_TRUE(lose()->isDisplayed());
    Step();
  }
  // A running total, so a test takes it before a tap and expects one more afterwards.
  size_t Pops() { return device().CountPlays("UIPop"); }
};

TEST_F(Menus, HomeShowsTheBatteryLevelAsCaptionAndGauge) {
  struct Case {
    int stored;  // 0: a fresh install
    const char* caption;
    float gauge;
  } cases[] = {{0, "Lvl 1", 0.1f}, {3, "Lvl 3", 0.3f}, {12, "Lvl 12", 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    // The address equals the array's start for the first case only, so the restart is skipped
    // there and done before each later case.
    if (&c != cases) Restart();
    // Case 0 writes nothing, so the missing key itself has to read as level 1.
    if (c.stored) engine::PlayerPrefs::SetInt("BatteryLvl1", c.stored);
    Start();
    ASSERT_TRUE(home()->isDisplayed());
    EXPECT_EQ(home()->tLevel->text, c.caption);
    // A tenth of the gauge per level, held at full: level 3 gives 0.3, and level 12 gives 1.0
    // instead of 1.2.
    EXPECT_FLOAT_EQ(home()->iBattery->fillAmount(), c.gauge);
    EXPECT_EQ(home()->tLevelTitle->text, "Level 1");
    EXPECT_FALSE(home()->bBatteryUp->gameObject()->activeSelf()) << "the upgrade is never offered";
    EXPECT_FALSE(inRun()->isDisplayed() || lose()->isDisplayed());
  }
}

TEST_F(Menus, TheBatteryUpgradeStoresAtOnceAndShowsItself) {
  engine::PlayerPrefs::SetInt("BatteryLvl1", 3);
  Start();
  // Called directly because the button that would do it is hidden on home.
  home()->IncreaseBatteryLevel();
  EXPECT_EQ(data()->GetBatteryLevel(), 4) << "stored at once";
  // The display follows the stored level in stages. At 0.15 s the caption is still the old one, by
  // 0.25 s it has changed while the gauge is still filling, and by 0.75 s the gauge has reached
  // 0.4.
  StepSeconds(0.15f);
  EXPECT_EQ(home()->tLevel->text, "Lvl 3");
  StepSeconds(0.1f);
  EXPECT_EQ(home()->tLevel->text, "Lvl 4");
  EXPECT_LT(home()->iBattery->fillAmount(), 0.4f);
  StepSeconds(0.5f);
  EXPECT_NEAR(home()->iBattery->fillAmount(), 0.4f, 1e-4f);
  StepSeconds(1.0f);
  EXPECT_NEAR(home()->tLevel->transform()->parent()->localScale().x, 1.0f, 1e-3f) << "the pulse settles";
}

TEST_F(Menus, PlayWithNoInterstitialReadyStartsTheRunInTheSameFrame) {
  Start();
  ASSERT_TRUE(net->IsInterstitialReady("demo-interstitial-0001")) << "loaded, but the first request is refused";
  const size_t pops = Pops();
  Tap(home()->bPlay.get());
  // Read straight after the tap, before the test steps another frame, so a start that waited for
  // an ad would fail here.
  EXPECT_EQ(game()->state(), States::Playing);
  EXPECT_TRUE(inRun()->isDisplayed());
  EXPECT_FALSE(home()->isDisplayed());
  Step();
  EXPECT_EQ(Pops(), pops + 1);
  EXPECT_EQ(inRun()->tLevelTitle->text, "Level 1");
  EXPECT_FALSE(inRun()->unlock->activeSelf()) << "the unlock notification starts hidden";
}

TEST_F(Menus, AfterTheIntervalPlayShowsAnInterstitialAndTheRunStartsWhenItCloses) {
  // The interval alone: no pacing rule of the shipped configuration on top.
  auto& config = *engine::Resources::Load<Vantro::TRConfig>("TRConfig");
  config.InterstitialInterval = 20;
  config.InterstitialFirstLevel = 0;
  config.InterstitialSessionDelay = 0;
  Start();
  Play();
  Tap(inRun()->bBack.get());  // too soon for an ad: home at once
  ASSERT_EQ(game()->state(), States::Home);
  StepSeconds(20.0f);
  Tap(home()->bPlay.get());
  EXPECT_EQ(game()->state(), States::Home) << "the run waits for the ad";
  Step();
  ASSERT_TRUE(net->screen());
  EXPECT_TRUE(ads()->interstitialVisible);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  StepSeconds(3.2f);
  EXPECT_EQ(game()->state(), States::Playing);
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(Menus, BackStopsThePhoneAndReloadsTheLevelFromTheKeyOrTheButton) {
  struct Case {
    const char* how;
    bool key;
  } cases[] = {{"button", false}, {"back key", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    if (&c != cases) Restart();
    Start();
    Map* first = LiveMaps().at(0);
    Play();
    StepSeconds(0.5f);
    // Stays at -1 if the listener is never told of Home, so the check for 0 below also proves that
    // the change was announced.
    float speedAtHome = -1;
    // The speed is caught at the moment of the state change; read after the tap, it could not show
    // which of the two came first.
    game()->onStateChange.AddListener([&](States s) {
      if (s == States::Home) speedAtHome = TRBehaviour::player()->character->runSpeed;
    });
    if (c.key) {
      // The key press is only queued here and takes effect in the next frame, while the other case
      // goes through a tap on the button.
      engine::Input::Get().PushBackButton();
      Step();
    } else {
      Tap(inRun()->bBack.get());
    }
    EXPECT_EQ(game()->state(), States::Home);
    EXPECT_EQ(speedAtHome, 0.0f) << "the phone stops before home shows";
    Step();
    // Exactly one map may be left after the frame: the old one is gone and its replacement stands.
    // The old pointer is compared only, never followed.
    ASSERT_EQ(LiveMaps().size(), 1u);
    EXPECT_NE(LiveMaps()[0], first) << "the level is built again from its start";
    EXPECT_TRUE(home()->isDisplayed());
  }
}

TEST_F(Menus, RetryAfterALossReturnsHomeWithTheSameLevel) {
  Start();
  // Taken before the run, because the name read after the retry has to match it.
  const std::string map = MapName();
  Play();
  LoseRun();
  EXPECT_EQ(lose()->tLevelTitle->text, "Level 1");
  const size_t pops = Pops();
  Tap(lose()->bRetry.get());
  EXPECT_EQ(game()->state(), States::Home);
  Step();
  EXPECT_EQ(Pops(), pops + 1);
  EXPECT_EQ(MapName(), map);
  EXPECT_EQ(data()->GetLevel(), 1);
}

TEST_F(Menus, SkipWinsOnlyAfterARewardedAdWatchedToItsEnd) {
  struct Case {
    const char* from;
    bool fromLose;
    bool watched;
    States after;
  } cases[] = {
      {"run, watched", false, true, States::Win},
      {"run, closed early", false, false, States::Playing},
      {"lose menu, watched", true, true, States::Win},
      {"lose menu, closed early", true, false, States::Lose},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    if (&c != cases) Restart();
    Start();
    Play();
    if (c.fromLose) LoseRun();
    engine::Button* skip = c.fromLose ? lose()->bSkip.get() : inRun()->bSkip.get();
    Tap(skip);
    // The tap asks for the ad; it is checked as visible after one more frame.
    Step();
    ASSERT_TRUE(ads()->rewardedVisible);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    if (c.watched) {
      StepSeconds(5.2f);  // the demo ad closes itself at its end
    } else {
      StepSeconds(1.0f);
      // Closed by hand after 1 s, well before its end, so no reward is earned. The two frames let
      // the closing reach the game before the state is read.
      net->CloseAd();
      StepFrames(2);
    }
    EXPECT_EQ(game()->state(), c.after);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // A win moves the stored level from 1 to 2; an ad closed early leaves it at 1.
    EXPECT_EQ(data()->GetLevel(), c.watched ? 2 : 1);
    if (!c.watched) {
      // Nothing ready now (the next ad is loading): the button answers at once and nothing changes.
      Tap(skip);
      EXPECT_EQ(game()->state(), c.after);
    }
  }
}

// The home menu's bonus offer, tapped before the run: an app goes on the phone only
// after a rewarded ad watched to its end.
TEST_F(Menus, TheHomeBonusOfferGrantsItsAppOnlyAfterAWatchedAd) {
  for (bool watched : {false, true}) {
    SCOPED_TRACE(watched ? "watched" : "closed early");
    if (watched) Restart();
    Start();
    ASSERT_EQ(home()->bonuses.size(), 1u);
    BonusApp* bonus = home()->bonuses[0].get();
    ASSERT_NE(bonus, nullptr);
    StepSeconds(1.5f);  // the roll settles on an app
    engine::Transform* screen = TRBehaviour::player()->appPos.get();
    // Counted once the roll has settled and before the tap, so that only a granted app can change
    // the number.
    const int before = screen->childCount();
    Tap(bonus->bBonus.get());
    Step();
    ASSERT_TRUE(ads()->rewardedVisible);
    if (watched) {
      StepSeconds(5.2f);
    } else {
      StepSeconds(1.0f);
      net->CloseAd();
      StepFrames(2);
    }
    EXPECT_EQ(screen->childCount(), before + (watched ? 1 : 0));
    EXPECT_EQ(game()->state(), States::Home) << "the offer does not start the run";
  }
}

// The offer grows with the game: it draws from the apps the player has met on the
// road, the first level's fire from the start, never the app the level on offer
// brings, and every app once the last new one has been met.
TEST_F(Menus, TheBonusOfferDrawsFromTheAppsMetOnTheRoadSoFar) {
  const struct {
    int level;
    std::set<std::string> apps;
  } cases[] = {{1, {"BtFire"}},
               {3, {"BtFire", "BtElec"}},
               {7, {"BtFire", "BtElec", "BtJump", "BtPhoto", "BtDiscord", "BtTime"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    Restart();
    if (c.level > 1) engine::PlayerPrefs::SetInt("LEVEL1", c.level);
    Start();
    BonusApp* bonus = home()->bonuses[0].get();
    std::set<std::string> drawn;
    for (const auto& app : bonus->Candidates()) drawn.insert(app->gameObject()->name);
    EXPECT_EQ(drawn, c.apps);
    StepSeconds(1.5f);  // the roll settles on one of them
    ASSERT_NE(bonus->_app, nullptr);
    EXPECT_TRUE(c.apps.count(bonus->_app->gameObject()->name)) << bonus->_app->gameObject()->name;
  }
  Restart();
  engine::PlayerPrefs::SetInt("LEVEL1", 41);
  Start();
  EXPECT_EQ(home()->bonuses[0]->Candidates().size(), 18u) << "past the last level every app has been met";
}

// Every tap that asks for a video and finds none says so, briefly, and leads on.
TEST_F(Menus, TheMenusStillLeadSomewhereWithoutAnyAd) {
  net->config().fillInterstitial = net->config().fillRewarded = false;
  Start();
  auto noVideo = [this](const char* where) {
    SCOPED_TRACE(where);
    EXPECT_TRUE(ads()->isToastShown());
    EXPECT_EQ(ads()->tToast->text, "No video available right now");
    StepSeconds(Vantro::AdsManager::TOAST_SECONDS + 0.1f);
    EXPECT_FALSE(ads()->isToastShown());
  };
  Tap(home()->bonuses[0]->bBonus.get());
  noVideo("the bonus offer");
  Play();
  Tap(inRun()->bSkip.get());
  EXPECT_EQ(game()->state(), States::Playing);
  noVideo("skip during the run");
  LoseRun();
  Tap(lose()->bSkip.get());
  EXPECT_EQ(game()->state(), States::Lose);
  noVideo("skip level");
  Tap(lose()->bRetry.get());
  EXPECT_EQ(game()->state(), States::Home);
}

// The offer says what it gives and for how long, in the player's language, and
// follows a change of language made over it.
TEST_F(Menus, TheBonusOfferSaysItsAppAndHowManyRuns) {
  Start();
  BonusApp* bonus = home()->bonuses[0].get();
  StepSeconds(1.5f);  // the roll settles on an app
  ASSERT_NE(bonus->_app, nullptr);
  const std::string app = bonus->_app->gameObject()->name;
  const std::string en = app == "BtFire" ? "Fire balls" : "Lightning";
  const std::string ru = app == "BtFire" ? "Огненные шары" : "Молния";
  EXPECT_EQ(bonus->tInfo->text, en + "\n3 runs");
  auto* i18n = hub()->i18nManager.get();
  for (int i = 0; i < 7 && i18n->GetLanguage() != "RU"; ++i) i18n->NextLanguages();
  ASSERT_EQ(i18n->GetLanguage(), "RU");
  EXPECT_EQ(bonus->tInfo->text, ru + "\n3 забега");
}

}  // namespace

namespace {

TEST_F(Menus, SettingsOpenTheirPanelAndTheNetworkIsNotCheckedUnderAnAd) {
  Start();
  Tap(home()->bSetting.get());
  EXPECT_TRUE(hub()->settingManager->isShown());
  EXPECT_EQ(game()->state(), States::Home);
  hub()->settingManager->Hide();

  using engine::DeviceServices;
  using engine::NetworkReachability;
  DeviceServices::SetReachability(NetworkReachability::NotReachable);
  // The reward callback does nothing, since only the ad being on screen matters here.
  ads()->ShowRewarded([](bool) {});
  StepSeconds(0.5f);
  EXPECT_FALSE(hub()->noInternetManager->isShown()) << "never raised over an ad";
  net->CloseAd();
  StepFrames(2);
  EXPECT_TRUE(hub()->noInternetManager->isShown());
  DeviceServices::SetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
  Step();
  EXPECT_FALSE(hub()->noInternetManager->isShown());
  // The reachability is set through a static call and would carry over into later tests. The
  // checks above are EXPECTs, which do not return, so this line is reached even when one fails.
  DeviceServices::SetReachability(std::nullopt);
}

}  // namespace
