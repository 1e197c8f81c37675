// Ads tests script the local demo network: short delays, a valid-looking key, and
// every event of every format recorded in order.
#pragma once
#include <string>
#include <vector>

#include "engine/ads/DemoAdNetwork.h"
#include "support/EngineFixture.h"

namespace phonerun_test {

// Listeners turn callbacks into strings that the tests compare whole, so the wording built here is
// part of what they check.
class AdsTest : public EngineTest {
 protected:
  // Exactly 86 characters long, the length the network's key warning asks for; keep it when
  // editing.
  static constexpr const char* kKey =
      "TEST-key_0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-0123456789_abc";
  static constexpr const char* kInter = "inter-unit";
  static constexpr const char* kRewarded = "rewarded-unit";
  static constexpr const char* kBanner = "banner-unit";

  void SetUp() override {
    EngineTest::SetUp();
    net = &engine::DemoAdNetwork::Get();
    auto& c = net->config();
    // The tests' waits are built on these delays: a load takes 0.5 s, so they step 0.6 s, and a
    // bid takes 0.1 s, so they step 0.2 s.
    c.initDelay = 0.1f;
    c.loadDelay = 0.5f;
    c.bidDelay = 0.1f;
    c.interstitialSeconds = 3.0f;
    c.interstitialCloseAfter = 1.0f;
    c.rewardedSeconds = 5.0f;
    c.fillInterstitial = c.fillRewarded = c.fillBanner = true;
    Listen(net->interstitial, "inter");
    Listen(net->rewarded, "rewarded");
    Listen(net->banner, "banner");
    // Kept out of Listen because its signature carries a Reward. It adds nothing to infos, so
    // infos and events need not line up by index.
    net->rewarded.onAdReceivedReward.AddListener(
        [this](const std::string& u, const engine::Reward&, const engine::AdInfo&) { events.push_back("rewarded reward " + u); });
  }

  void Listen(engine::AdUnitEvents& e, std::string format) {
    // Makes one handler per event. The format is copied because the handlers outlive this call;
    // what is kept as a bare pointer, so pass string literals.
    auto name = [this, format](const char* what) {
      return [this, format, what](const std::string& unit, const engine::AdInfo& info) {
        // Gives, for instance, "inter loaded inter-unit".
        events.push_back(format + " " + what + " " + unit);
        infos.push_back(info);
      };
    };
    e.onAdLoaded.AddListener(name("loaded"));
    e.onAdDisplayed.AddListener(name("displayed"));
    e.onAdHidden.AddListener(name("hidden"));
    e.onAdClicked.AddListener(name("clicked"));
    e.onAdRevenuePaid.AddListener(name("revenue"));
    e.onAdLoadFailed.AddListener([this, format](const std::string& unit, const engine::ErrorInfo& err) {
      events.push_back(format + " loadFailed " + unit);
      errors.push_back(err);
    });
    e.onAdDisplayFailed.AddListener(
        [this, format](const std::string& unit, const engine::ErrorInfo& err, const engine::AdInfo&) {
          events.push_back(format + " displayFailed " + unit);
          errors.push_back(err);
        });
  }

  // The key must be set before the start, and 0.2 s outlasts the 0.1 s initDelay. Loads requested
  // earlier than this fail.
  void StartSdk() {
    net->SetSdkKey(kKey);
    net->SetUserId("player-1");
    net->InitializeSdk();
    StepSeconds(0.2f);
    ASSERT_TRUE(net->IsInitialized());
  }

  // Matches the whole string, anywhere since the test last cleared events.
  bool Saw(const std::string& e) const {
    for (const auto& x : events)
      if (x == e) return true;
    return false;
  }
  size_t CountOf(const std::string& e) const {
    size_t n = 0;
    for (const auto& x : events) n += x == e;
    return n;
  }

  engine::DemoAdNetwork* net = nullptr;
  std::vector<std::string> events;
  std::vector<engine::AdInfo> infos;
  std::vector<engine::ErrorInfo> errors;
};

}  // namespace phonerun_test
