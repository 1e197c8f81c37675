/*
 * Drives the demo ad network through its start, loads, full-screen ads, rewards, banners, bids and
 * the consent flow, and checks what it reports. A test usually starts the SDK, makes a request,
 * steps time past the configured delay and reads what the fixture's listeners collected. Ad events
 * arrive in a later step and not inside the call, whereas the ad on screen changes at once. Lists
 * are often cleared midway, so that indexes and counts cover just the latest action.
 */
#include <gtest/gtest.h>

#include "AdsFixture.h"

using namespace engine;

namespace phonerun_test {
namespace {

TEST_F(AdsTest, SdkStartsOnlyWithAKeyAndNeverLogsIt) {
  net->SetVerboseLogging(true);
  net->InitializeSdk();
  // Ten times the initDelay of 0.1 s, so the SDK is really refusing to start and not merely late.
  StepSeconds(1.0f);
  EXPECT_FALSE(net->IsInitialized());
  EXPECT_EQ(log.CountContaining("no SDK key"), 1u);

  SdkConfiguration got;
  net->onSdkInitialized.AddListener([&](const SdkConfiguration& c) { got = c; });
  net->config().countryCode = "FR";
  net->config().geography = ConsentFlowUserGeography::Gdpr;
  // The valid key replaces this one before the start. The single "not 86 letters" entry checked
  // below also shows that the valid key drew no warning.
  net->SetSdkKey("short-secret-key");  // wrong shape: warned about, but not shown
  net->SetSdkKey(kKey);
  net->SetUserId("device-42");
  net->InitializeSdk();
  Step();
  EXPECT_FALSE(net->IsInitialized()) << "initialising takes a moment";
  StepSeconds(0.2f);
  EXPECT_TRUE(net->IsInitialized());
  EXPECT_TRUE(got.isSuccessfullyInitialized);
  EXPECT_EQ(got.countryCode, "FR");
  EXPECT_EQ(got.consentFlowUserGeography, ConsentFlowUserGeography::Gdpr);
  EXPECT_EQ(net->userId(), "device-42");
  EXPECT_EQ(log.CountContaining("not 86 letters"), 1u);

  // Runs a whole load and showing, 4 s against the ad's 3 s, so that the verbose log has its
  // chance to leak a key before every entry is searched.
  net->LoadInterstitial(kInter);
  StepSeconds(1.0f);
  net->ShowInterstitial(kInter);
  StepSeconds(4.0f);
  for (const auto& e : log.entries()) {
    EXPECT_EQ(e.message.find(kKey), std::string::npos) << e.message;
    EXPECT_EQ(e.message.find("short-secret-key"), std::string::npos) << e.message;
  }
  EXPECT_GT(log.CountContaining("[Demo Ads]"), 3u) << "verbose logging tells the events";
}

TEST_F(AdsTest, AdsLoadAfterTheDelay) {
  StartSdk();
  net->LoadInterstitial(kInter);
  net->LoadInterstitial(kInter);  // a second load while one is under way changes nothing
  // 0.4 s stops short of the 0.5 s loadDelay, and the next 0.15 s makes 0.55 s and passes it. The
  // single loaded event then proves that the two requests became one load.
  StepSeconds(0.4f);
  EXPECT_FALSE(net->IsInterstitialReady(kInter));
  EXPECT_TRUE(events.empty());
  StepSeconds(0.15f);
  EXPECT_TRUE(net->IsInterstitialReady(kInter));
  EXPECT_EQ(events, (std::vector<std::string>{"inter loaded inter-unit"}));
  EXPECT_FALSE(net->IsRewardedAdReady(kInter)) << "readiness is per format";
}

TEST_F(AdsTest, LoadFailuresThenARetryThatFills) {
  // Before the SDK starts every load fails at once.
  net->LoadRewardedAd(kRewarded);
  // Even an immediate failure is delivered in a step, not inside the load call.
  Step();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].code, AdError::kNotInitialised);

  StartSdk();
  events.clear();
  errors.clear();
  // Two kinds of failure: a count that is used up by the next load and gives kLoadFailed, and a
  // fill switch that stays off until turned on again and gives kNoFill.
  net->FailNextLoads(AdFormat::Rewarded, 1);
  net->SetFill(AdFormat::Interstitial, false);
  net->LoadRewardedAd(kRewarded);
  net->LoadInterstitial(kInter);
  StepSeconds(0.6f);
  EXPECT_TRUE(Saw("rewarded loadFailed rewarded-unit"));
  EXPECT_TRUE(Saw("inter loadFailed inter-unit"));
  // The errors come in the order of the requests, rewarded first.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].code, AdError::kLoadFailed);
  EXPECT_EQ(errors[1].code, AdError::kNoFill);

  // Retried (as the ads manager does 2 s later): the scripted failure is spent.
  StepSeconds(2.0f);
  net->SetFill(AdFormat::Interstitial, true);
  net->LoadRewardedAd(kRewarded);
  net->LoadInterstitial(kInter);
  StepSeconds(0.6f);
  EXPECT_TRUE(net->IsRewardedAdReady(kRewarded));
  EXPECT_TRUE(net->IsInterstitialReady(kInter));
  // The load before the start, the scripted failure and the retry: refused and failed requests
  // count too.
  EXPECT_EQ(net->loadsRequested(AdFormat::Rewarded), 3);
}

TEST_F(AdsTest, DisplayFailures) {
  StartSdk();
  net->ShowInterstitial(kInter);  // nothing loaded
  Step();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].code, AdError::kNotReady);

  net->LoadInterstitial(kInter);
  StepSeconds(0.6f);
  net->FailNextDisplay(AdFormat::Interstitial);
  net->ShowInterstitial(kInter);
  EXPECT_EQ(net->screen(), nullptr);
  Step();
  // One from showing with nothing loaded, one from the scripted failure.
  EXPECT_EQ(CountOf("inter displayFailed inter-unit"), 2u);
  EXPECT_EQ(errors.back().code, AdError::kDisplayFailed);
  EXPECT_FALSE(Saw("inter displayed inter-unit"));
  EXPECT_FALSE(net->IsInterstitialReady(kInter)) << "the failed ad is spent: load again";

  // One full-screen ad at a time.
  net->LoadInterstitial(kInter);
  net->LoadRewardedAd(kRewarded);
  StepSeconds(0.6f);
  net->ShowInterstitial(kInter);
  net->ShowRewardedAd(kRewarded);
  Step();
  EXPECT_EQ(errors.back().code, AdError::kAlreadyShowing);
  EXPECT_TRUE(net->IsRewardedAdReady(kRewarded)) << "the refused ad stays ready";
}

TEST_F(AdsTest, InterstitialShowsForItsTimeOnRealTime) {
  StartSdk();
  net->LoadInterstitial(kInter);
  StepSeconds(0.6f);
  // Cleared after the load, so that infos[0] belongs to the displayed event and infos[1] to the
  // revenue.
  events.clear();
  infos.clear();
  net->ShowInterstitial(kInter, "home");
  Time::SetTimeScale(0.0f);  // the ads manager stops the game while an ad shows
  ASSERT_NE(net->screen(), nullptr);
  EXPECT_EQ(net->screen()->format, AdFormat::Interstitial);
  // The close control comes after 1 s; a refused close returns false and leaves the ad on screen.
  EXPECT_FALSE(net->CloseAd()) << "no close control yet";
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"inter displayed inter-unit", "inter revenue inter-unit"}));
  EXPECT_GT(infos[1].revenue, 0.0);
  EXPECT_LT(infos[1].revenue, 0.01);
  EXPECT_EQ(infos[1].placement, "home");
  EXPECT_EQ(infos[1].adFormat, "INTER");

  StepSeconds(1.5f);
  // 3.0 s less the 1.5 s stepped; the tolerance takes up the single Step before it.
  EXPECT_NEAR(net->screen()->remaining(), 1.5f, 0.05f);
  EXPECT_TRUE(net->screen()->closeAvailable());
  StepSeconds(1.6f);
  EXPECT_EQ(net->screen(), nullptr) << "closed by itself at the end, though game time stands still";
  Step();
  EXPECT_EQ(events.back(), "inter hidden inter-unit");
  // The time scale is global, so it is put back for whatever runs next.
  Time::SetTimeScale(1.0f);
}

TEST_F(AdsTest, RewardOnlyWhenWatchedToTheEnd) {
  StartSdk();
  net->LoadRewardedAd(kRewarded);
  StepSeconds(0.6f);
  net->ShowRewardedAd(kRewarded);
  StepSeconds(5.1f);
  const auto reward = std::find(events.begin(), events.end(), "rewarded reward rewarded-unit");
  const auto hidden = std::find(events.begin(), events.end(), "rewarded hidden rewarded-unit");
  ASSERT_NE(reward, events.end());
  ASSERT_NE(hidden, events.end());
  // Both iterators point into events, so the smaller one happened first.
  EXPECT_LT(reward, hidden) << "the reward comes before the ad closes";

  // Closed early: hidden, no reward.
  events.clear();
  net->LoadRewardedAd(kRewarded);
  StepSeconds(0.6f);
  net->ShowRewardedAd(kRewarded);
  // Late enough for the close control but short of the 5 s that earn the reward. The 3 s stepped
  // after closing pass that mark, so a reward still pending would show up.
  StepSeconds(4.0f);
  net->ClickAd();
  EXPECT_TRUE(net->CloseAd());
  EXPECT_EQ(net->screen(), nullptr);
  StepSeconds(3.0f);
  EXPECT_TRUE(Saw("rewarded hidden rewarded-unit"));
  EXPECT_TRUE(Saw("rewarded clicked rewarded-unit"));
  EXPECT_FALSE(Saw("rewarded reward rewarded-unit"));
}

TEST_F(AdsTest, ScreenChangesAreAnnouncedForTheOverlay) {
  StartSdk();
  net->config().autoClose = false;  // the UI closes it
  int changes = 0;
  // Counted inside the call itself: the checks after showing and after closing need no Step
  // between.
  net->onScreenChanged.AddListener([&] { ++changes; });
  net->LoadRewardedAd(kRewarded);
  StepSeconds(0.6f);
  net->ShowRewardedAd(kRewarded);
  EXPECT_EQ(changes, 1);
  // One second past the ad's 5 s: the reward is already granted and the remaining time stops at 0
  // instead of going to -1. Closing afterwards must not grant it again, hence the count of one
  // below.
  StepSeconds(6.0f);
  ASSERT_NE(net->screen(), nullptr) << "without auto-close the ad waits for its close control";
  EXPECT_TRUE(net->screen()->rewardGranted);
  EXPECT_FLOAT_EQ(net->screen()->remaining(), 0.0f);
  EXPECT_TRUE(net->CloseAd());
  EXPECT_EQ(changes, 2);
  Step();
  EXPECT_EQ(CountOf("rewarded reward rewarded-unit"), 1u);
}

TEST_F(AdsTest, BannerLoadsShowsHidesAndPays) {
  StartSdk();
  net->ShowBanner(kBanner);  // before it exists
  EXPECT_EQ(log.CountContaining("before CreateBanner"), 1u);
  // Fill is off before the banner is created, so its first load fails. The ShowBanner made
  // meanwhile is remembered: once the retry fills, the banner is visible without another call.
  net->SetFill(AdFormat::Banner, false);
  net->CreateBanner(kBanner, BannerPosition::BottomCenter);
  net->SetBannerPlacement(kBanner, "MY_BANNER_PLACEMENT");
  net->ShowBanner(kBanner);
  StepSeconds(0.6f);
  EXPECT_TRUE(Saw("banner loadFailed banner-unit"));
  EXPECT_FALSE(net->IsBannerVisible(kBanner));
  net->SetFill(AdFormat::Banner, true);
  StepSeconds(1.0f);  // it retries by itself
  EXPECT_TRUE(Saw("banner loaded banner-unit"));
  EXPECT_TRUE(Saw("banner revenue banner-unit"));
  EXPECT_TRUE(net->IsBannerVisible(kBanner));
  EXPECT_EQ(net->BannerPlacement(kBanner), "MY_BANNER_PLACEMENT");
  net->HideBanner(kBanner);
  EXPECT_FALSE(net->IsBannerVisible(kBanner));
  net->ShowBanner(kBanner);
  EXPECT_TRUE(net->IsBannerVisible(kBanner));
  net->DestroyBanner(kBanner);
  events.clear();
  // Long enough for a refresh or retry left running to show itself; events was emptied after the
  // destroy.
  StepSeconds(40.0f);
  EXPECT_TRUE(events.empty()) << "a destroyed banner neither refreshes nor retries";
}

TEST_F(AdsTest, BidsAttachToAdUnitsAndPayTheirPrice) {
  StartSdk();
  int fails = 0;
  // The bidder has its own start, separate from StartSdk, and a bid asked for before it still
  // answers through the failure callback.
  net->RequestVideoBid("slot", 320, 480, nullptr, [&](const BidError&) { ++fails; });
  StepSeconds(0.2f);
  EXPECT_EQ(fails, 1) << "no bids before the bidder starts";

  net->Initialize("bidder-app");
  net->SetMediationNetwork("DemoMediation");
  net->SetGeolocationEnabled(true);
  BidResponse got;
  net->RequestVideoBid("slot-video", 320, 480, [&](const BidResponse& r) { got = r; }, nullptr);
  // Both callbacks raise the same counter, so zero means that neither ran. The discard comes
  // before the 0.1 s bidDelay has passed.
  int discarded = 0;
  const auto id = net->RequestBannerBid("slot-banner", 320, 50, [&](const BidResponse&) { ++discarded; },
                                        [&](const BidError&) { ++discarded; });
  net->Discard(id);
  StepSeconds(0.2f);
  EXPECT_EQ(discarded, 0);
  EXPECT_EQ(got.slotId, "slot-video");
  EXPECT_EQ(got.width, 320);
  EXPECT_EQ(got.height, 480);
  EXPECT_GT(got.pricePerMille, 0.0);
  EXPECT_EQ(net->mediationNetwork(), "DemoMediation");
  EXPECT_TRUE(net->geolocationEnabled());

  // Turned off only after a bid was won; that bid stays in got and is used further down.
  net->config().fillBids = false;
  BidError error;
  net->RequestVideoBid("slot-video", 320, 480, nullptr, [&](const BidError& e) { error = e; });
  StepSeconds(0.2f);
  EXPECT_EQ(error.message, "no bid");

  // Attached before the load, so that the ad loaded for this unit carries the bid.
  net->SetLocalExtraParameter(kInter, HeaderBidding::kResponseKey, got);
  net->LoadInterstitial(kInter);
  StepSeconds(0.6f);
  infos.clear();
  net->ShowInterstitial(kInter);
  Step();
  ASSERT_EQ(infos.size(), 2u);
  EXPECT_EQ(infos[1].networkName, "DemoBidder");
  // The price is for a thousand showings: a bid of 5.0 would pay 0.005 for this one.
  EXPECT_DOUBLE_EQ(infos[1].revenue, got.pricePerMille / 1000.0);
  EXPECT_EQ(net->GetLocalExtraParameter(kInter, HeaderBidding::kResponseKey), nullptr) << "a bid pays once";
}

TEST_F(AdsTest, ConsentFlowAndDebugger) {
  StartSdk();
  struct Case {
    ConsentFlowUserGeography geography;
    bool shown;
  };
  for (const Case c : {Case{ConsentFlowUserGeography::Gdpr, true}, Case{ConsentFlowUserGeography::Other, false}}) {
    net->config().geography = c.geography;
    // A flag of its own, because an empty error is also what a successful answer looks like.
    bool called = false;
    std::optional<ErrorInfo> error;
    net->ShowCmpForExistingUser([&](const std::optional<ErrorInfo>& e) {
      called = true;
      error = e;
    });
    EXPECT_FALSE(called) << "answered later, not inside the call";
    Step();
    EXPECT_TRUE(called);
    // Where the consent form does not apply, the callback gets an error instead of silence.
    EXPECT_EQ(error.has_value(), !c.shown);
  }
  // Two requests, but only the Gdpr one showed the form.
  EXPECT_EQ(net->cmpShown(), 1);
  net->LoadInterstitial(kInter);
  // Cleared after the load request, so the counts cover the debugger's own output. No time is
  // stepped, so the unit is still listed as loading.
  log.Clear();
  net->ShowMediationDebugger();
  EXPECT_EQ(log.CountContaining("mediation debugger"), 1u);
  EXPECT_EQ(log.CountContaining("inter-unit (INTER) loading"), 1u);
  EXPECT_EQ(net->debuggerShown(), 1);
}

}  // namespace
}  // namespace phonerun_test
