/*
 * Plays demo ads through the ad SDK on simulated time and checks what the overlay shows against
 * the events the SDK reports. A test loads an ad, shows it, steps time on, then taps at screen
 * positions through the UI event system, so whatever lies on top gets the tap. Closing hides the
 * overlay at once, but the hidden event is looked for only after a further step.
 */
#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "engine/ads/DemoAdOverlay.h"
#include "engine/ui/UI.h"

using namespace engine;

namespace phonerun_test {
namespace {

class AdOverlayTest : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    UISystem::Get().SetScreenSize({1248, 2688});
    overlay = DemoAdOverlay::Install();
    StartSdk();
  }
  static Vector2 Centre(const Component* c) {
    Vector3 k[4];
    c->gameObject()->GetComponent<RectTransform>()->GetWorldCorners(k);
    // Corners 0 and 2 lie diagonally opposite, so their midpoint is the centre: (100, 200) and
    // (300, 260) give (200, 230).
    return {(k[0].x + k[2].x) * 0.5f, (k[0].y + k[2].y) * 0.5f};
  }
  void Tap(Vector2 at) {
    // Layout is brought up to date first, so the press meets the rectangles as they now stand.
    Canvas::ForceUpdateCanvases();
    UISystem::Get().eventSystem.PointerDown(0, at);
    UISystem::Get().eventSystem.PointerUp(0, at);
  }
  void ShowLoaded(AdFormat f) {
    if (f == AdFormat::Rewarded) {
      net->LoadRewardedAd(kRewarded);
      StepSeconds(0.6f);
      net->ShowRewardedAd(kRewarded);
    } else {
      net->LoadInterstitial(kInter);
      StepSeconds(0.6f);
      net->ShowInterstitial(kInter);
    }
    Step();
  }
  DemoAdOverlay* overlay = nullptr;
};

TEST_F(AdOverlayTest, InterstitialWaitsForItsCloseControl) {
  EXPECT_FALSE(overlay->isShowing());
  ShowLoaded(AdFormat::Interstitial);
  ASSERT_TRUE(overlay->isShowing());
  EXPECT_FALSE(overlay->closeButton()->gameObject()->activeInHierarchy());
  EXPECT_EQ(overlay->countdown()->text, "You can close this ad in 1 s");

  StepSeconds(1.0f);
  ASSERT_TRUE(overlay->closeButton()->gameObject()->activeInHierarchy());
  // This makes 4 s in all since the close control was still hidden.
  StepSeconds(3.0f);  // past its end: with an overlay the player closes it
  EXPECT_TRUE(overlay->isShowing());
  EXPECT_FLOAT_EQ(overlay->progress()->rectTransform()->anchorMax().x, 1.0f) << "the bar is full";
  EXPECT_FALSE(Saw("inter hidden inter-unit"));

  Tap(Centre(overlay->closeButton()));
  EXPECT_FALSE(overlay->isShowing());
  Step();
  EXPECT_TRUE(Saw("inter hidden inter-unit"));
}

TEST_F(AdOverlayTest, RewardedClosedEarlyGivesNoRewardAndTapsNeverReachTheGame) {
  auto* gameCanvas = Make("Game")->AddComponent<Canvas>();
  auto* rt = Make("Play", gameCanvas->transform())->AddComponent<RectTransform>();
  // Stretched over the whole canvas, the button lies under any tap, so the zero count below is the
  // overlay's doing.
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetSizeDelta({0, 0});
  rt->gameObject()->AddComponent<Image>();
  auto* play = rt->gameObject()->AddComponent<Button>();
  int plays = 0;
  play->onClick.AddListener([&] { ++plays; });

  ShowLoaded(AdFormat::Rewarded);
  EXPECT_EQ(overlay->countdown()->text, "Reward in 5 s");
  Tap({60, 60});  // on the backdrop, over the game's button
  EXPECT_EQ(plays, 0);
  Tap(Centre(overlay->cardButton()));
  // 2 s falls short of the 5 s countdown, so the close that follows is an early one.
  StepSeconds(2.0f);
  EXPECT_TRUE(Saw("rewarded clicked rewarded-unit"));
  Tap(Centre(overlay->closeButton()));
  StepFrames(2);
  EXPECT_TRUE(Saw("rewarded hidden rewarded-unit"));
  EXPECT_FALSE(Saw("rewarded reward rewarded-unit"));

  Tap({60, 60});
  EXPECT_EQ(plays, 1) << "once the ad is gone the game hears taps again";
}

TEST_F(AdOverlayTest, RewardedWatchedToTheEnd) {
  ShowLoaded(AdFormat::Rewarded);
  // Just past the 5 s countdown; the reward is due before the ad is closed.
  StepSeconds(5.1f);
  EXPECT_EQ(overlay->countdown()->text, "Reward earned!");
  EXPECT_TRUE(Saw("rewarded reward rewarded-unit"));
  Tap(Centre(overlay->closeButton()));
  StepFrames(2);
  EXPECT_TRUE(Saw("rewarded hidden rewarded-unit"));
  EXPECT_FALSE(overlay->isShowing());
}

}  // namespace
}  // namespace phonerun_test
