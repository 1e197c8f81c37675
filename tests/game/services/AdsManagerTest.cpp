// The ads manager over the local demo network, scripted through the network's own
// controls (fill, failures, closing early) with short delays: the hub comes from
// its template and the configuration record the game ships.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ads/DemoAdNetwork.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/DeviceServices.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextBase.h"
#include "game/GameFixture.h"
#include "game/services/AdsManager.h"
#include "game/services/SoundManager.h"

using namespace Tovrin::Vantro;
using engine::AdFormat;
using engine::Time;
using phonerun_test::GameTest;

namespace {

// Runs the ads manager against the demo network with waits short enough to step through a load, a
// showing and a close. A test that changes the configuration record does so after SetUp() and
// before Start(), because SetUp() writes the pacing fields itself and the hub takes the record as
// it starts.
class Ads : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    net = &engine::DemoAdNetwork::Get();
    auto& c = net->config();
    // Even one after another, starting, bidding and loading take 0.1 + 0.1 + 0.5 = 0.7 s, inside
    // the second that Start() steps.
    c.initDelay = 0.1f;
    c.loadDelay = 0.5f;
    c.bidDelay = 0.1f;
    c.interstitialSeconds = 3.0f;
    c.interstitialCloseAfter = 1.0f;
    c.rewardedSeconds = 5.0f;
    c.fillInterstitial = c.fillRewarded = c.fillBanner = c.fillBids = true;
    c.autoClose = true;
    // SetUp() runs on the finished object, so the virtual call reaches a derived fixture's answer,
    // which it would not do from this class's constructor.
    if (!ShippedPacing()) PartPacing(Config());
  }
  // The interval alone, as the mediation layer is specified: 20 s, no reset by a
  // rewarded ad, and none of the shipped pacing rules on top.
  static void PartPacing(TRConfig& c) {
    c.InterstitialInterval = 20;
    c.rewardedResetDelay = false;
    c.InterstitialFirstLevel = 0;
    c.InterstitialSessionDelay = 0;
    c.InterstitialRetryGap = 0;
  }
  virtual bool ShippedPacing() const { return false; }
  void TearDown() override {
    // A spawner set by a test may hold references to that test's locals, so it is removed before
    // the next test can reach it.
    engine::DeviceServices::SetSpawner(nullptr);
    GameTest::TearDown();
  }

  // The configuration record the hub will use, to edit before it starts.
  static TRConfig& Config() { return *engine::Resources::Load<TRConfig>("TRConfig"); }

  // The hub from its template, its SDK started and the first ads loaded.
  AdsManager* Start() {
    StartHub();
    StepSeconds(1.0f);
    AdsManager* ads = hub() ? hub()->adsManager.get() : nullptr;
    // ASSERT_NE needs a function returning void, so a missing manager is recorded as a failure
    // here and null goes back to the caller.
    EXPECT_NE(ads, nullptr);
    return ads;
  }
  // Music on the hub's channel, so pausing and resuming it can be seen.
  engine::AudioSource* StartMusic() {
    hub()->soundManager->PlayMusic("MainLoop");
    engine::GameObject* go = engine::GameObject::Find("AudioSourceMusics");
    return go ? go->GetComponent<engine::AudioSource>() : nullptr;
  }
  size_t Count(const std::string& event) const { return std::count(events.begin(), events.end(), event); }

  static constexpr const char* kInter = "demo-interstitial-0001";
  static constexpr const char* kRewarded = "demo-rewarded-0001";
  static constexpr const char* kBanner = "demo-banner-0001";
  engine::DemoAdNetwork* net = nullptr;
};

TEST_F(Ads, TheFirstRequestIsRefusedThenOneInterstitialPerInterval) {
  AdsManager* ads = Start();
  ASSERT_TRUE(ads->isEnableInterstitial() && net->IsInterstitialReady(kInter));
  EXPECT_TRUE(net->hasSdkKey());
  EXPECT_EQ(net->userId(), TRConfig::deviceKey());
  EXPECT_FALSE(net->ageRestricted());
  ASSERT_NE(net->GetLocalExtraParameter(kInter, engine::HeaderBidding::kResponseKey), nullptr)
      << "the first load carries a bid";

  int runs = 0;
  auto cont = [&runs] { ++runs; };
  // A refused request still runs its continuation, and before returning, so the caller's flow goes
  // on whether or not an ad shows.
  EXPECT_FALSE(ads->ShowInterstitial(cont, -1, false)) << "the first request after launch never shows an ad";
  EXPECT_EQ(runs, 1) << "its continuation runs at once";
  EXPECT_FALSE(ads->ShowInterstitial(cont, -1, false)) << "the interval has not run out";
  EXPECT_EQ(runs, 2);

  // With the second in Start() this makes 20.5 s, past the interval of 20. Had the refused
  // requests at 1 s restarted it, about half a second would still be left.
  StepSeconds(19.5f);
  EXPECT_LE(ads->delayInterstitial(), 0.0f);
  engine::AudioSource* music = StartMusic();
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(ads->ShowInterstitial(cont, -1, false));
  EXPECT_EQ(runs, 2) << "the continuation waits for the ad to close";
  // The music stops within the request itself, while the visible flag and the stopped clock are
  // checked only after the next step.
  EXPECT_TRUE(music->isPaused());
  Step();
  EXPECT_TRUE(ads->interstitialVisible && ads->IsInterstitialOrRewardedVisible());
  EXPECT_EQ(Time::timeScale(), 0.0f) << "the game's clock stands still under the ad";
  EXPECT_EQ(hub()->dataManager->GetInterstitialsNb(), 1);

  float scaleSeenByContinuation = -1;
  // Replaces the continuation held by the manager, so that it can note the time scale at the
  // moment it runs. It still counts one run, which takes the count from 2 to 3.
  ads->aInterstitial = [&] {
    ++runs;
    scaleSeenByContinuation = Time::timeScale();
  };
  // The ad reaches its end although the time scale is 0, so its length is not measured on the
  // game's scaled clock.
  StepSeconds(3.2f);  // the demo ad closes itself at its end
  EXPECT_FALSE(ads->interstitialVisible);
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(scaleSeenByContinuation, 1.0f) << "the clock is back before the continuation runs";
  EXPECT_FALSE(music->isPaused());
  // The ad lasts 3 s of the 3.2 s stepped, so about 0.2 s of the new interval is already gone; the
  // tolerance allows for that.
  EXPECT_NEAR(ads->delayInterstitial(), 20.0f, 0.3f) << "a close restarts the interval";

  StepSeconds(10.0f);
  EXPECT_FALSE(ads->ShowInterstitial(cont, -1, false)) << "10 s after a close is too soon";
  EXPECT_EQ(runs, 4);
  EXPECT_TRUE(ads->ShowInterstitial(cont, -1, true)) << "force ignores the interval";
  EXPECT_EQ(log.CountContaining("demo-"), 0u) << "ad units never reach the log";
}

TEST_F(Ads, ADeferredInterstitialCoversTheScreenWithItsSpinnerFirst) {
  AdsManager* ads = Start();
  ads->ShowInterstitial(nullptr, -1, false);  // the refused first request
  ASSERT_FALSE(ads->iInterstitial->gameObject()->activeSelf());
  int runs = 0;
  // The second argument is the delay before the ad. The overlay is up as soon as the request
  // returns, and the checks at 0.25 s and 0.6 s fall on either side of the 0.5 s.
  ASSERT_TRUE(ads->ShowInterstitial([&runs] { ++runs; }, 0.5f, true));
  EXPECT_TRUE(ads->iInterstitial->gameObject()->activeSelf());
  const float before = ads->iLoader->transform()->localEulerAngles().z;
  StepSeconds(0.25f);
  EXPECT_FALSE(net->screen()) << "the ad waits for its delay";
  EXPECT_NE(ads->iLoader->transform()->localEulerAngles().z, before) << "the spinner turns";
  StepSeconds(0.35f);
  ASSERT_TRUE(net->screen());
  EXPECT_TRUE(ads->interstitialVisible);
  StepSeconds(3.2f);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(ads->iInterstitial->gameObject()->activeSelf()) << "the overlay goes with the ad";
}

TEST_F(Ads, ARewardedAdAnswersWhetherItWasWatchedToItsReward) {
  struct Case {
    bool closeEarly;
    bool earned;
  } cases[] = {{false, true}, {true, false}};
  AdsManager* ads = Start();
  engine::AudioSource* music = StartMusic();
  int shown = 0;
  // Both cases run on one manager, so the stored count of rewarded ads carries on from the first
  // to the second.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.closeEarly ? "closed early" : "watched");
    ASSERT_TRUE(net->IsRewardedAdReady(kRewarded));
    std::vector<bool> answers;
    EXPECT_TRUE(ads->ShowRewarded([&answers](bool earned) { answers.push_back(earned); }));
    Step();
    ++shown;
    EXPECT_TRUE(ads->rewardedVisible);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(music->isPaused());
    EXPECT_EQ(hub()->dataManager->GetRewardedsNb(), shown);
    if (c.closeEarly) {
      StepSeconds(1.0f);
      // One second into an ad of five, so the reward is not earned. The other case steps 5.1 s and
      // lets the ad close by itself.
      EXPECT_TRUE(net->CloseAd());
    } else {
      StepSeconds(5.1f);
    }
    StepFrames(2);
    EXPECT_EQ(answers, std::vector<bool>{c.earned});
    EXPECT_FALSE(ads->rewardedVisible);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(music->isPaused());
    // Longer than the load delay of 0.5 s, so the next round finds an ad ready.
    StepSeconds(0.6f);  // the next ad loads
  }

  // Turning the fill off does not take away the ad already loaded. It has to be shown and closed
  // first, and the second after it gives a new load time to come back empty.
  net->SetFill(AdFormat::Rewarded, false);
  ASSERT_TRUE(ads->ShowRewarded([](bool) {}));  // spends the ad loaded last; no other fills
  Step();
  net->CloseAd();
  StepSeconds(1.0f);
  std::vector<bool> answers;
  EXPECT_FALSE(ads->ShowRewarded([&answers](bool earned) { answers.push_back(earned); }));
  // Checked without a step in between: the answer came from inside the call.
  EXPECT_EQ(answers, std::vector<bool>{false}) << "nothing ready: false at once";
}

TEST_F(Ads, AnAdThatFailsToShowLeavesTheClockMusicAndScreenAsTheyWere) {
  AdsManager* ads = Start();
  engine::AudioSource* music = StartMusic();
  ads->ShowInterstitial(nullptr, -1, false);
  net->FailNextDisplay(AdFormat::Interstitial);
  int runs = 0;
  ASSERT_TRUE(ads->ShowInterstitial([&runs] { ++runs; }, 0, true));
  // The request was accepted, so the music is already paused before the network reports the
  // failure. The failure path has to undo that pause.
  EXPECT_TRUE(music->isPaused());
  StepFrames(2);
  EXPECT_EQ(runs, 0) << "a failed ad does not run its continuation";
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(music->isPaused()) << "the music comes back";
  EXPECT_FALSE(ads->iInterstitial->gameObject()->activeSelf()) << "nothing covers the screen";
  EXPECT_EQ(hub()->dataManager->GetInterstitialsNb(), 0);
  // Only two frames have passed and a load takes 0.5 s, so no ad is ready. Even a forced request
  // is refused then, and its continuation runs at once.
  EXPECT_FALSE(ads->ShowInterstitial([&runs] { ++runs; }, -1, true)) << "a tap again, while the next ad loads";
  EXPECT_EQ(runs, 1);

  net->FailNextDisplay(AdFormat::Rewarded);
  std::vector<bool> answers;
  ASSERT_TRUE(ads->ShowRewarded([&answers](bool e) { answers.push_back(e); }));
  StepFrames(2);
  // A rewarded ad that was accepted but failed to show gives no answer at all, unlike a request
  // with nothing ready, which answers false.
  EXPECT_TRUE(answers.empty());
  EXPECT_FALSE(ads->rewardedVisible);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(music->isPaused());
  EXPECT_GE(log.CountContaining("did not show"), 2u);
}

TEST_F(Ads, FailedLoadsAreTriedAgainTwoSecondsLater) {
  // Set before the hub starts, because the first load belongs to the start-up.
  net->FailNextLoads(AdFormat::Interstitial, 1);
  float failedAt = -1;
  net->interstitial.onAdLoadFailed.AddListener(
      [&failedAt](const std::string&, const engine::ErrorInfo&) { failedAt = Time::time(); });
  // The hub is started without the extra second of Start(), then stepped frame by frame up to the
  // second load request, so that the time read afterwards is that request's to within a frame. The
  // limit of 5 s ends the wait if no retry comes.
  StartHub();
  while (net->loadsRequested(AdFormat::Interstitial) < 2 && Time::time() < 5) Step();
  ASSERT_GT(failedAt, 0);
  EXPECT_NEAR(Time::time() - failedAt, AdsManager::RELOAD_AFTER_FAILURE, 0.05f);
  StepSeconds(0.6f);
  EXPECT_TRUE(net->IsInterstitialReady(kInter));
}

TEST_F(Ads, AClosedRewardedAdRestartsTheIntervalByTheResetRule) {
  using O = AdsManager::BooleanOverride;
  // An override of True or False wins over the configured value; NoOverride leaves the decision to
  // the configuration.
  struct Case {
    bool configured;
    O override;
    bool restarts;
  } cases[] = {
      {true, O::NoOverride, true}, {true, O::True, true},   {true, O::False, false},
      {false, O::NoOverride, false}, {false, O::True, true}, {false, O::False, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "configured " << c.configured << ", override " << static_cast<int>(c.override));
    // Each case needs a session of its own. The first uses the SetUp() that the test framework
    // ran; the later ones take the scene down and build it again by hand.
    if (&c != cases) {
      TearDown();
      SetUp();
    }
    Config().rewardedResetDelay = c.configured;
    AdsManager* ads = Start();
    ads->rewardedResetDelayOverride = c.override;
    // About 19 s are left after Start(), so this steps some 14 s. With 5 s to go, a restarted
    // interval (20) and one that simply ran on (5) are far apart.
    StepSeconds(ads->delayInterstitial() - 5.0f);  // 5 s before the interval runs out
    const float left = ads->delayInterstitial();
    ASSERT_NEAR(left, 5.0f, 0.1f);
    ASSERT_TRUE(ads->ShowRewarded([](bool) {}));
    Step();
    net->CloseAd();
    StepFrames(2);
    EXPECT_NEAR(ads->delayInterstitial(), c.restarts ? 20.0f : left, 0.1f);
  }
}

TEST_F(Ads, TheBannerShowsAtTheBottomOnItsBackdrop) {
  struct Case {
    bool transparent;
    engine::Color backdrop;
  } cases[] = {{false, {1, 1, 1, 1}}, {true, {0, 0, 0, 0}}};
  for (const Case& c : cases) {
    if (&c != cases) {
      TearDown();
      SetUp();
    }
    Config().TransparentBannerBackground = c.transparent;
    AdsManager* ads = Start();
    // The banner comes later than the first full-screen ads, so it gets a second more before it is
    // looked at.
    StepSeconds(1.0f);
    EXPECT_TRUE(ads->isEnableBanner());
    EXPECT_EQ(ads->iBanner->color, c.backdrop);
    EXPECT_TRUE(ads->iBanner->gameObject()->activeSelf());
    EXPECT_TRUE(net->IsBannerVisible(kBanner)) << "a show asked for while the bid was out applies once it exists";
    EXPECT_EQ(net->BannerPlacement(kBanner), "MY_BANNER_PLACEMENT");
    EXPECT_EQ(net->bidsRequested(), 3) << "a bid for each format, the banner's too";
    // Hiding the banner takes its backdrop away too, so no empty strip stays at the bottom of the
    // screen.
    ads->HideBanner(true);
    EXPECT_FALSE(net->IsBannerVisible(kBanner));
    EXPECT_FALSE(ads->iBanner->gameObject()->activeSelf());
  }
  TearDown();
  SetUp();
  Config().AndroidBanner = "";
  AdsManager* ads = Start();
  // Counted right after Start() and compared below: two bids here against the three of the cases
  // above.
  const int bids = net->bidsRequested();
  StepSeconds(1.0f);
  EXPECT_EQ(ads->iBanner->color, (engine::Color{1, 1, 1, 1})) << "the backdrop takes its colour";
  EXPECT_FALSE(ads->iBanner->gameObject()->activeSelf()) << "but stays hidden";
  EXPECT_EQ(net->loadsRequested(AdFormat::Banner), 0);
  EXPECT_EQ(bids, 2) << "only the interstitial's and the rewarded ad's bids";
  // Emptied so that the one message counted below can only come from the HideBanner() call.
  log.Clear();
  ads->HideBanner(false);
  EXPECT_EQ(log.CountContaining("[Vantro][CONFIG][Ads] not init"), 1u);
}

TEST_F(Ads, WithNoAdUnitEveryRequestIsRefusedAtOnce) {
  Config().AndroidInterstitial = Config().AndroidRewarded = Config().AndroidBanner = "";
  AdsManager* ads = Start();
  EXPECT_EQ(log.CountContaining("[Vantro][CONFIG][Ads] not init"), 1u);
  EXPECT_FALSE(net->IsInitialized()) << "the SDK is never started";
  int runs = 0;
  std::vector<bool> answers;
  // Asked twice, because the first request of a session is refused anyway; the second shows that
  // the refusal does not rest on that rule.
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(ads->ShowInterstitial([&runs] { ++runs; }, -1, false));
    EXPECT_FALSE(ads->ShowRewarded([&answers](bool e) { answers.push_back(e); }));
  }
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(answers, (std::vector<bool>{false, false}));
}

TEST_F(Ads, SmallRevenuesWaitUntilTogetherTheyAreWorthAReport) {
  net->config().fillBids = false;  // no bid: the demo pays its own small amounts
  // Equal bounds make each impression pay exactly 0.00004. The sums are 0.00004, 0.00008 and
  // 0.00012: the first two are held in the stored data, the third is reported and its entry
  // removed.
  net->config().minRevenue = net->config().maxRevenue = 0.00004;
  Config().AndroidBanner = "";  // rewarded impressions only
  AdsManager* ads = Start();
  const std::string key = "REWARDEDDemoUS";
  for (int i = 1; i <= 3; ++i) {
    ASSERT_TRUE(ads->ShowRewarded([](bool) {}));
    Step();
    net->CloseAd();
    // Leaves time for the next ad, which takes 0.5 s to load, before the next round asks for it.
    StepSeconds(0.7f);
    const auto stored = hub()->dataManager->GetKelpanRevenue();
    if (i < 3) {
      ASSERT_EQ(stored.count(key), 1u);
      EXPECT_NEAR(stored.at(key), 0.00004 * i, 1e-9);
      EXPECT_EQ(Count("ad_impression"), 0u);
    } else {
      EXPECT_EQ(stored.count(key), 0u) << "reported, so no longer held";
      // The three payments go out as one impression event, while the revenue event below is sent
      // for each of them.
      EXPECT_EQ(Count("ad_impression"), 1u);
    }
  }
  EXPECT_EQ(Count("ad_revenue"), 3u) << "every paid impression is recorded";
}

TEST_F(Ads, ThePrivacyActionOpensTheConsentFlowOrThePrivacyPage) {
  struct Case {
    engine::ConsentFlowUserGeography where;
    int consentFlows;
    size_t pagesOpened;
  } cases[] = {{engine::ConsentFlowUserGeography::Gdpr, 1, 0}, {engine::ConsentFlowUserGeography::Other, 0, 1}};
  for (const Case& c : cases) {
    if (&c != cases) {
      TearDown();
      SetUp();
    }
    std::vector<std::vector<std::string>> opened;
    // Catches the command that would open a page and reports success, so the test sees the
    // arguments and nothing is launched.
    engine::DeviceServices::SetSpawner([&opened](const std::vector<std::string>& argv) {
      opened.push_back(argv);
      return true;
    });
    // Set before Start(), so the region is in place when the SDK starts.
    net->config().geography = c.where;
    AdsManager* ads = Start();
    ads->DisplayGDPR();
    Step();
    EXPECT_EQ(net->cmpShown(), c.consentFlows);
    // An ASSERT, because the address is read from the first entry below; it is the last argument
    // of the command.
    ASSERT_EQ(opened.size(), c.pagesOpened);
    if (!opened.empty()) {
      EXPECT_EQ(opened[0].back(), "https://example.com/phonerun/privacy");
    }
  }
}

TEST_F(Ads, WithNoFillTheRewardedRequestSaysSoAndNoStripIsLeftWhereNoBannerShows) {
  net->config().fillRewarded = net->config().fillBanner = false;
  AdsManager* ads = Start();
  StepSeconds(2.0f);
  EXPECT_FALSE(net->AnyBannerVisible());
  EXPECT_FALSE(ads->bannerBackdropShown()) << "no white strip under a banner that never came";
  // The failed loads in the background say nothing to the player. The message comes only with a
  // request that cannot be met.
  EXPECT_FALSE(ads->isToastShown());
  std::vector<bool> answers;
  EXPECT_FALSE(ads->ShowRewarded([&answers](bool e) { answers.push_back(e); }));
  EXPECT_EQ(answers, std::vector<bool>{false});
  ASSERT_TRUE(ads->isToastShown());
  EXPECT_EQ(ads->tToast->text, "No video available right now");
  // The two steps end 0.2 s before and 0.1 s after the message's time, which pins its end between
  // them.
  StepSeconds(AdsManager::TOAST_SECONDS - 0.2f);
  EXPECT_TRUE(ads->isToastShown());
  StepSeconds(0.3f);
  EXPECT_FALSE(ads->isToastShown()) << "the word goes by itself";

  // A banner that fills later brings its backdrop with it.
  net->SetFill(AdFormat::Banner, true);
  // SetUp() leaves the banner's retry time alone, so a freshly made configuration gives the value
  // in use. The extra second is for the load itself.
  StepSeconds(engine::DemoAdConfig{}.bannerRetrySeconds + 1.0f);
  EXPECT_TRUE(net->AnyBannerVisible());
  EXPECT_TRUE(ads->bannerBackdropShown());
}

// The pacing the game ships, on top of the interval: what players accept.
class Pacing : public Ads {
 protected:
  // Makes SetUp() skip PartPacing(), so the record keeps the numbers it ships with.
  bool ShippedPacing() const override { return true; }
  // A request as the lose menu's retry or another menu makes it; true when an ad shows,
  // which is then watched to its end.
  bool Request(AdsManager* ads, std::string_view placement = {}) {
    if (!ads->ShowInterstitial(nullptr, -1, false, placement)) return false;
    // The demo interstitial lasts 3 s, so it has closed by now and the next request starts with a
    // free screen.
    StepSeconds(3.3f);
    EXPECT_FALSE(ads->interstitialVisible);
    return true;
  }
};

TEST_F(Pacing, TheShippedConfigurationSpacesInterstitialsOut) {
  const TRConfig& c = Config();
  // These are lower bounds, but the table in the next test also limits the values from above: an
  // ad must show 46 s after the last one, 130 s into a session, and on a retry 40 s after the one
  // before.
  EXPECT_GE(c.InterstitialInterval, 45.0f);
  EXPECT_TRUE(c.rewardedResetDelay);
  EXPECT_EQ(c.InterstitialFirstLevel, 3);
  EXPECT_GE(c.InterstitialSessionDelay, 120.0f);
  EXPECT_GE(c.InterstitialRetryGap, 30.0f);
}

TEST_F(Pacing, EachRuleHoldsTheInterstitialBack) {
  // One row per situation. A row that is held back is clear of the other rules, so a failure
  // points at the rule it names.
  struct Case {
    const char* rule;
    int level;             // the level the game last started
    float session;         // seconds into the session at the request
    float sinceLast;       // seconds since the last interstitial closed (0: none yet)
    float sinceRetry;      // seconds since the last retry (0: none)
    bool rewardedBetween;  // a rewarded ad closed 10 s before the request
    std::string_view placement;
    bool shows;
  } cases[] = {
      {"all clear", 3, 130, 0, 0, false, {}, true},
      {"the player's second level", 2, 130, 0, 0, false, {}, false},
      {"the first two minutes of a session", 5, 100, 0, 0, false, {}, false},
      {"44 s after the last one", 5, 200, 44, 0, false, {}, false},
      {"46 s after the last one", 5, 200, 46, 0, false, {}, true},
      {"a rewarded ad restarted the interval", 5, 200, 50, 0, true, {}, false},
      // The earlier retries come inside the interval, so they show nothing themselves.
      {"a retry 40 s after the last retry", 5, 200, 60, 40, false, AdsManager::PLACEMENT_RETRY, true},
      {"a retry 20 s after the last retry", 5, 200, 60, 20, false, AdsManager::PLACEMENT_RETRY, false},
      {"another menu 20 s after a retry", 5, 200, 60, 20, false, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    if (&c != cases) {
      TearDown();
      SetUp();
    }
    AdsManager* ads = Start();
    // Tells the hub which level was started, for the rule about the first level with
    // interstitials.
    hub()->OnGameStarted(c.level);
    ads->ShowInterstitial(nullptr, -1, false);  // the first request of a session is always refused
    // Lay the past out in time order: the last interstitial, the retry, the rewarded ad.
    struct Mark {
      float at;
      int what;
    };
    std::vector<Mark> marks;
    // Shown 3.3 s early so that it is over by the mark. At 200 s with 44 s since the last ad it
    // opens at 152.7 s and is stepped to 156 s. It really closes about 0.3 s sooner, which still
    // leaves the 44 s row short of 45.
    if (c.sinceLast > 0) marks.push_back({c.session - c.sinceLast - 3.3f, 0});  // it closes 3.3 s later
    if (c.sinceRetry > 0) marks.push_back({c.session - c.sinceRetry, 1});
    if (c.rewardedBetween) marks.push_back({c.session - 10, 2});
    // Time can only be stepped forward, so the marks have to be in order whatever a row combines.
    std::sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) { return a.at < b.at; });
    for (const Mark& m : marks) {
      // The wait is taken from the session's current time, not from the previous mark, so the
      // seconds spent inside an ad do not push later marks back.
      StepSeconds(m.at - ads->sessionSeconds());
      if (m.what == 0) {
        ASSERT_TRUE(ads->ShowInterstitial(nullptr, -1, true)) << "an earlier ad, forced past the interval";
        StepSeconds(3.3f);
        ASSERT_FALSE(ads->interstitialVisible);
      } else if (m.what == 1) {
        // Refused, yet it still starts the gap between retries: the row with 20 s since the last
        // retry is held back by a retry that showed no ad.
        ASSERT_FALSE(ads->ShowInterstitial(nullptr, -1, false, AdsManager::PLACEMENT_RETRY));
      } else {
        // Closed 10 s before the final request. Without it, that row's 50 s since the last
        // interstitial would be enough for an ad.
        ASSERT_TRUE(ads->ShowRewarded([](bool) {}));
        Step();
        net->CloseAd();
        StepFrames(2);
      }
    }
    StepSeconds(c.session - ads->sessionSeconds());
    EXPECT_EQ(Request(ads, c.placement), c.shows);
  }
}

}  // namespace
