// A player's first session, thirty runs long, played through the menus' own
// buttons with the shipped ad configuration: wins, losses retried, levels skipped
// for a rewarded ad from the lose menu and during a run. The interstitials that
// show, and the gaps between them, are what a new player sees of the pacing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/ads/DemoAdNetwork.h"
#include "game/MenuFixture.h"
#include "game/menus/Menus.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/services/AdsManager.h"

using namespace Tovrin;

namespace {

class AdPacingSession : public phonerun_test::MenuTest {
 protected:
  // Steps until no full-screen ad covers the screen (the demo's close themselves).
  void WaitOutAds() {
    for (int i = 0; i < 600 && (ads()->IsInterstitialOrRewardedVisible() || net->screen()); ++i) Step();
    ASSERT_FALSE(ads()->IsInterstitialOrRewardedVisible());
  }
  // Taps and then lets any ad the tap brought play out, a frame for it to show first.
  void TapThrough(engine::Button* b) {
    Tap(b);
    Step();
    WaitOutAds();
  }
  // Seconds of a run with the phone held at its start, so only the script ends it.
  void RunFor(float seconds) {
    for (float t = 0; t < seconds; t += 1.0f / 30.0f) {
      if (auto p = TRBehaviour::player(); p && p->character) p->character->runSpeed = 0;
      Step(1.0f / 30.0f);
      ASSERT_EQ(game()->state(), States::Playing) << "the run ended by itself";
    }
  }
  // From the win menu over the road back home.
  void WinToHome() {
    ASSERT_EQ(game()->state(), States::Win);
    Step();
    TapThrough(game()->menuWin->bNext.get());
    StepSeconds(1.6f);  // the climb
    TapThrough(game()->menuWin->bNext2.get());
    ASSERT_EQ(game()->state(), States::Home);
  }

  struct Shown {
    float at, closed;  // seconds into the session
    int level;
    std::string placement;
  };
};

TEST_F(AdPacingSession, ThirtyRunsShowFewInterstitialsWellApart) {
  Start();
  std::vector<Shown> shown;
  std::vector<float> rewardedClosed;
  net->interstitial.onAdDisplayed.AddListener([&](const std::string&, const engine::AdInfo& info) {
    shown.push_back({ads()->sessionSeconds(), -1, hub()->startedLevel(), info.placement});
  });
  net->interstitial.onAdHidden.AddListener(
      [&](const std::string&, const engine::AdInfo&) { shown.back().closed = ads()->sessionSeconds(); });
  net->rewarded.onAdHidden.AddListener(
      [&](const std::string&, const engine::AdInfo&) { rewardedClosed.push_back(ads()->sessionSeconds()); });

  // L: lost and retried; W: won; S: lost, then skipped for a rewarded ad; K: skipped during the run.
  const std::string script = "LLWLWLLSWLLLWKLWLLWSLWLLWLKWLW";
  const float lengths[] = {12, 25, 9, 33, 18, 40, 6, 21};
  int wins = 0;
  for (size_t i = 0; i < script.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "run " << i + 1 << " (" << script[i] << ")");
    ASSERT_EQ(game()->state(), States::Home);
    StepSeconds(2.0f);  // a look at the home menu
    TapThrough(home()->bPlay.get());
    ASSERT_EQ(game()->state(), States::Playing);
    RunFor(lengths[i % 8]);
    switch (script[i]) {
      case 'L':
        game()->Lose();
        Step();
        TapThrough(lose()->bRetry.get());
        break;
      case 'W':
        game()->Win();
        WinToHome();
        break;
      case 'S':
        game()->Lose();
        Step();
        TapThrough(lose()->bSkip.get());
        WinToHome();
        break;
      case 'K':
        TapThrough(inRun()->bSkip.get());
        WinToHome();
        break;
    }
    if (script[i] != 'L') ++wins;
    ASSERT_EQ(data()->GetLevel(), wins + 1);
  }

  const float interval = ads()->InterstitialInterval();
  std::printf("%zu interstitials in %d runs over %.0f s:\n", shown.size(), static_cast<int>(script.size()),
              ads()->sessionSeconds());
  for (size_t k = 0; k < shown.size(); ++k) {
    const Shown& s = shown[k];
    std::printf("  at %6.1f s, level %d, %-6s", s.at, s.level, s.placement.empty() ? "-" : s.placement.c_str());
    if (k) std::printf(" %5.1f s after the last closed", s.at - shown[k - 1].closed);
    std::printf("\n");
    SCOPED_TRACE(::testing::Message() << "interstitial " << k + 1 << " at " << s.at << " s");
    EXPECT_GE(s.at, 120.0f) << "none in the first two minutes";
    EXPECT_GE(s.level, 3) << "none before the player's third level";
    if (k) {
      EXPECT_GE(s.at - shown[k - 1].closed, interval - 0.1f) << "the interval between two";
    }
    for (float r : rewardedClosed) {
      if (r < s.at) {
        EXPECT_GE(s.at - r, interval - 0.1f) << "a rewarded ad restarts the interval";
      }
    }
  }
  ASSERT_FALSE(shown.empty()) << "the session is long enough for some";
  EXPECT_LE(shown.size(), script.size() / 3) << "at most one interstitial for three runs";
}

}  // namespace
