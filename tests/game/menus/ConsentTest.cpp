// The privacy question of a first launch, asked over home through the menus' own
// taps: nothing that needs consent happens before the answer, each answer is
// honoured by the ads and by analytics, and a change made from the settings
// panel's privacy action holds at once and across launches.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "engine/platform/DeviceServices.h"
#include "game/MenuFixture.h"
#include "engine/net/EventQueue.h"
#include "game/services/Analytics.h"
#include "game/services/Consent.h"
#include "game/services/ConsentManager.h"
#include "game/services/SettingManager.h"
#include "game/services/TRDataManager.h"

using namespace Tovrin::Vantro;
using engine::AdFormat;
namespace fs = std::filesystem;

namespace {

class ConsentDialog : public phonerun_test::MenuTest {
 protected:
  void SetUp() override {
    // A folder of its own per install: the device identifier is cached per folder.
    static int installs = 0;
    dir = fs::temp_directory_path() / ("phonerun-consent-" + std::to_string(::getpid()) + "-" + std::to_string(++installs));
    fs::remove_all(dir);
    setenv("PHONERUN_DATA_DIR", dir.c_str(), 1);
    setenv("PHONERUN_CONSENT", "ask", 1);
    MenuTest::SetUp();
  }
  void TearDown() override {
    MenuTest::TearDown();
    setenv("PHONERUN_CONSENT", "granted", 1);
    unsetenv("PHONERUN_DATA_DIR");
    Consent::Set(Consent::FromEnvironment());
    fs::remove_all(dir);
  }
  // The game closed and started again on the same install.
  void Relaunch() {
    MenuTest::TearDown();
    MenuTest::SetUp();  // the same folder and store
    Start();
  }
  ConsentManager* dialog() { return hub()->consentManager.get(); }
  bool DeviceIdWritten() const { return fs::exists(dir / "device-id"); }
  // Sets the dialog's switches to `c` with taps, then saves.
  void AnswerWithTaps(const ConsentChoice& c) {
    if (dialog()->draft().personalisedAds != c.personalisedAds) Tap(dialog()->bAds.get());
    if (dialog()->draft().analytics != c.analytics) Tap(dialog()->bAnalytics.get());
    Step();
    Tap(dialog()->bSave.get());
    Step();
  }
  size_t Count(const std::string& e) const { return std::count(events.begin(), events.end(), e); }

  fs::path dir;
};

TEST_F(ConsentDialog, NothingNeedingConsentHappensBeforeTheAnswer) {
  Start();
  StepSeconds(2.0f);
  ASSERT_NE(dialog(), nullptr);
  EXPECT_TRUE(dialog()->isShown()) << "a first launch asks";
  EXPECT_FALSE(Consent::Answered());
  EXPECT_FALSE(dialog()->draft().personalisedAds) << "no switch starts on";
  EXPECT_FALSE(dialog()->draft().analytics);
  auto& es = engine::UISystem::Get().eventSystem;
  EXPECT_NE(es.ObjectUnder(Centre(home()->bPlay.get())), home()->bPlay->gameObject()) << "the dialog covers home";

  Analytics::Get().Event("probe");
  EXPECT_EQ(Count("probe"), 0u) << "no event reaches analytics before the answer";
  EXPECT_GE(Analytics::pendingCount(), 1u) << "it waits in memory";
  EXPECT_TRUE(net->userId().empty()) << "no device identifier goes to the ad SDK";
  EXPECT_FALSE(net->hasUserConsent());
  EXPECT_FALSE(DeviceIdWritten()) << "no device identifier is drawn and stored";
  EXPECT_GT(net->loadsRequested(AdFormat::Interstitial), 0) << "ads still load, non-personalised";
  // The game's own analytics service: nothing reaches its queue on disk either.
  Analytics::Set(nullptr);
  Analytics::StartDelivery("");
  Analytics::Get().Event("probe");
  ASSERT_NE(Analytics::queue(), nullptr);
  EXPECT_EQ(Analytics::queue()->openEvents(), 0u);
  EXPECT_EQ(Analytics::queue()->sealedBatches(), 0u);
  EXPECT_FALSE(DeviceIdWritten());
  Analytics::Set(std::make_unique<phonerun_test::AnalyticsRecorder>(events));
  EXPECT_EQ(net->personalisedLoads(AdFormat::Interstitial), 0);
  EXPECT_EQ(net->personalisedLoads(AdFormat::Rewarded), 0);

  // Relaunch without an answer: asked again, and still nothing written.
  Relaunch();
  EXPECT_TRUE(dialog()->isShown());
  EXPECT_FALSE(DeviceIdWritten());
}

TEST_F(ConsentDialog, EachAnswerIsHonouredByTheAdsAndByAnalytics) {
  struct Case {
    const char* name;
    ConsentChoice answer;
    bool acceptAll;
  } cases[] = {{"accept all", {true, true}, true},
               {"both declined", {false, false}, false},
               {"ads only", {true, false}, false},
               {"analytics only", {false, true}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    events.clear();
    Start();
    ASSERT_TRUE(dialog()->isShown());
    Analytics::Get().Event("before-answer");
    if (c.acceptAll) {
      Tap(dialog()->bAcceptAll.get());
      Step();
    } else {
      AnswerWithTaps(c.answer);
    }
    EXPECT_FALSE(dialog()->isShown());
    ASSERT_TRUE(Consent::Answered());
    EXPECT_EQ(*Consent::Current(), c.answer);
    const TRDataManager* stored = hub()->dataManager.get();
    EXPECT_TRUE(stored->GetGdprAnswered());
    EXPECT_EQ(stored->GetGdprAds(), c.answer.personalisedAds);
    EXPECT_EQ(stored->GetGdprAnalytics(), c.answer.analytics);

    // Analytics: the held event goes on with consent and is dropped without; later ones likewise.
    Analytics::Get().Event("after-answer");
    EXPECT_EQ(Count("before-answer"), c.answer.analytics ? 1u : 0u);
    EXPECT_EQ(Count("after-answer"), c.answer.analytics ? 1u : 0u);
    EXPECT_EQ(Analytics::pendingCount(), 0u);

    // Ads: the user identifier and the consent flag follow the answer, and so do new requests.
    EXPECT_EQ(net->hasUserConsent(), c.answer.personalisedAds);
    EXPECT_EQ(net->userId().empty(), !c.answer.personalisedAds);
    EXPECT_EQ(DeviceIdWritten(), c.answer.personalisedAds) << "the identifier is drawn only for personalised ads";
    const int before = net->personalisedLoads(AdFormat::Rewarded);
    net->LoadRewardedAd("another-unit");
    EXPECT_EQ(net->personalisedLoads(AdFormat::Rewarded) - before, c.answer.personalisedAds ? 1 : 0);

    // The next launch keeps the answer and does not ask again.
    Relaunch();
    EXPECT_FALSE(dialog()->isShown());
    EXPECT_EQ(*Consent::Current(), c.answer);
    EXPECT_EQ(net->hasUserConsent(), c.answer.personalisedAds);
  }
}

TEST_F(ConsentDialog, AChangeFromTheSettingsPanelHoldsAtOnce) {
  Start();
  Tap(dialog()->bAcceptAll.get());
  Step();
  ASSERT_TRUE(net->hasUserConsent());
  const std::string id = net->userId();
  ASSERT_FALSE(id.empty());

  Tap(home()->bSetting.get());
  Step();
  Tap(hub()->settingManager->bDataPrivacy.get());
  Step();
  ASSERT_TRUE(dialog()->isShown()) << "the privacy action opens the choice";
  EXPECT_TRUE(dialog()->draft().personalisedAds) << "the switches show the answer in force";
  EXPECT_TRUE(dialog()->draft().analytics);
  AnswerWithTaps({false, false});

  EXPECT_FALSE(net->hasUserConsent()) << "in force at once";
  EXPECT_TRUE(net->userId().empty());
  Analytics::Get().Event("after-change");
  EXPECT_EQ(Count("after-change"), 0u);
  EXPECT_FALSE(hub()->dataManager->GetGdprAds());
  EXPECT_FALSE(hub()->dataManager->GetGdprAnalytics());

  // And back on: the same device identifier as before.
  Tap(hub()->settingManager->bDataPrivacy.get());
  Step();
  Tap(dialog()->bAcceptAll.get());
  Step();
  EXPECT_TRUE(net->hasUserConsent());
  EXPECT_EQ(net->userId(), id);
  Analytics::Get().Event("back-on");
  EXPECT_EQ(Count("back-on"), 1u);
}

TEST_F(ConsentDialog, ThePrivacyLinkOpensTheConfiguredPageSafely) {
  std::vector<std::vector<std::string>> opened;
  engine::DeviceServices::SetSpawner([&](const std::vector<std::string>& argv) {
    opened.push_back(argv);
    return true;
  });
  Start();
  Tap(dialog()->bPrivacy.get());
  engine::DeviceServices::SetSpawner(nullptr);
  ASSERT_EQ(opened.size(), 1u);
  ASSERT_FALSE(AdsManager::DATA_PRIVACY_URL.empty());
  EXPECT_EQ(opened[0].back(), AdsManager::DATA_PRIVACY_URL) << "one argument, no shell";
  EXPECT_TRUE(dialog()->isShown()) << "the question still waits for its answer";
  dialog()->Hide();
  EXPECT_TRUE(dialog()->isShown()) << "a first launch's question cannot be put away unanswered";
}

}  // namespace
