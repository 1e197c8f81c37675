// DemoAdNetwork: a local ad network behind both SDK interfaces, so the game's ads
// manager runs end to end on a machine with no ad service. It behaves like the
// real thing from the game's side: the SDK starts after a moment, ads load after
// a delay, fill and failures can be set (tests script them), a shown
// interstitial or rewarded ad covers the screen for a while with a countdown and
// a close control, a rewarded ad rewards only when watched to the end, and every
// impression pays a small random revenue. Its clock is real (unscaled) time,
// since the ads manager stops game time while an ad shows.
//
// The UI draws the ad from screen() and onScreenChanged and calls CloseAd() /
// ClickAd(); until it does, ads close themselves when their time is up.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/ads/AdMediation.h"
#include "engine/ads/HeaderBidding.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"

namespace engine {

struct DemoAdConfig {
  float initDelay = 0.3f;  // seconds from InitializeSdk to initialised
  float loadDelay = 1.0f;  // seconds from a load to loaded (or failed)
  float bidDelay = 0.2f;   // seconds from a bid request to its answer
  bool fillInterstitial = true;
  bool fillRewarded = true;
  bool fillBanner = true;
  bool fillBids = true;
  float interstitialSeconds = 5.0f;
  float interstitialCloseAfter = 2.0f;  // seconds before the close control appears
  float rewardedSeconds = 15.0f;        // watch this long to earn the reward
  float rewardedCloseAfter = 0.0f;      // seconds; closing before the end forfeits the reward
  bool autoClose = true;                // close at the end by itself (no UI yet)
  float bannerRefreshSeconds = 30.0f;
  float bannerRetrySeconds = 10.0f;
  double minRevenue = 0.00002;  // dollars per impression, drawn log-uniformly
  double maxRevenue = 0.004;    // dollars per impression
  std::string countryCode = "US";
  ConsentFlowUserGeography geography = ConsentFlowUserGeography::Other;
  uint64_t seed = 0x5EEDAD5ull;

  // The defaults with $PHONERUN_ADS_FILL=0 (no ad fills) and
  // $PHONERUN_ADS_LOAD_DELAY=<seconds> applied, for trying the game by hand.
  static DemoAdConfig FromEnvironment();
};

// What is on screen while an interstitial or rewarded ad shows.
struct DemoAdScreen {
  AdFormat format = AdFormat::Interstitial;
  std::string adUnit;
  std::string placement;
  float elapsed = 0;     // seconds of real time on screen
  float duration = 0;    // seconds
  float closeAfter = 0;  // seconds before the close control appears
  bool rewardGranted = false;
  float remaining() const { return duration > elapsed ? duration - elapsed : 0.0f; }  // seconds
  bool closeAvailable() const { return elapsed >= closeAfter; }
};

class DemoAdNetwork final : public Service, public System, public AdMediation, public HeaderBidding {
 public:
  explicit DemoAdNetwork(Engine& engine);
  ~DemoAdNetwork() override;
  // The running engine's demo ad network, made on first use; Find() never makes one and is
  // null without an engine or before first use.
  static DemoAdNetwork& Get() { return Engine::Get().GetService<DemoAdNetwork>(); }
  static DemoAdNetwork* Find() { return Engine::Find() ? Engine::Find()->FindService<DemoAdNetwork>() : nullptr; }

  // Scripting (tests, or a debug menu).
  DemoAdConfig& config() { return _config; }
  void SetFill(AdFormat format, bool fill);
  void FailNextLoads(AdFormat format, int count);  // the next `count` loads fail
  void FailNextDisplay(AdFormat format);           // the next show fails to display

  // The full-screen ad, if one shows.
  const DemoAdScreen* screen() const { return _screen ? &*_screen : nullptr; }
  Event<> onScreenChanged;
  // The player taps the close control; false while it is not shown yet.
  bool CloseAd();
  // The player taps the ad on screen (the full-screen one, else a shown banner).
  void ClickAd();

  bool IsBannerVisible(const std::string& adUnit) const;
  // Whether some banner is on screen now (created, shown and loaded).
  bool AnyBannerVisible() const;
  bool IsBannerLoaded(const std::string& adUnit) const;
  std::string BannerPlacement(const std::string& adUnit) const;
  // Local extra parameters attached to an ad unit so far.
  const LocalExtra* GetLocalExtraParameter(const std::string& adUnit, const std::string& key) const;

  // What the SDK was asked (tests).
  const std::string& userId() const { return _userId; }
  bool hasSdkKey() const { return !_sdkKey.empty(); }
  bool ageRestricted() const { return _ageRestricted; }
  bool geolocationEnabled() const { return _geolocation; }
  const std::string& mediationNetwork() const { return _mediationNetwork; }
  int loadsRequested(AdFormat format) const { return _loads[static_cast<int>(format)]; }
  // Of those, the ones asked as personalised (consent given and a user id set).
  int personalisedLoads(AdFormat format) const { return _personalisedLoads[static_cast<int>(format)]; }
  bool hasUserConsent() const { return _hasUserConsent; }
  // How many pieces of the network's own scheduled work (loads finishing, banners
  // refreshing) have run: what a phone's SDK does on its own threads.
  uint64_t timersFired() const { return _timersFired; }
  int bidsRequested() const { return _bidRequests; }
  int cmpShown() const { return _cmpShown; }
  int debuggerShown() const { return _debuggerShown; }

  // AdMediation
  void SetSdkKey(const std::string& key) override;
  void SetUserId(const std::string& userId) override { _userId = userId; }
  void SetVerboseLogging(bool enabled) override { _verbose = enabled; }
  void InitializeSdk() override;
  bool IsInitialized() const override { return _initialized; }
  void SetIsAgeRestrictedUser(bool restricted) override { _ageRestricted = restricted; }
  void SetHasUserConsent(bool consent) override { _hasUserConsent = consent; }
  void LoadInterstitial(const std::string& adUnit) override { Load(AdFormat::Interstitial, adUnit); }
  bool IsInterstitialReady(const std::string& adUnit) const override { return IsReady(AdFormat::Interstitial, adUnit); }
  void ShowInterstitial(const std::string& adUnit, const std::string& placement = "") override {
    Show(AdFormat::Interstitial, adUnit, placement);
  }
  void LoadRewardedAd(const std::string& adUnit) override { Load(AdFormat::Rewarded, adUnit); }
  bool IsRewardedAdReady(const std::string& adUnit) const override { return IsReady(AdFormat::Rewarded, adUnit); }
  void ShowRewardedAd(const std::string& adUnit, const std::string& placement = "") override {
    Show(AdFormat::Rewarded, adUnit, placement);
  }
  void CreateBanner(const std::string& adUnit, BannerPosition position) override;
  void SetBannerPlacement(const std::string& adUnit, const std::string& placement) override;
  void ShowBanner(const std::string& adUnit) override;
  void HideBanner(const std::string& adUnit) override;
  void DestroyBanner(const std::string& adUnit) override;
  void SetLocalExtraParameter(const std::string& adUnit, const std::string& key, LocalExtra value) override;
  SdkConfiguration GetSdkConfiguration() const override;
  void ShowCmpForExistingUser(std::function<void(const std::optional<ErrorInfo>&)> done) override;
  void ShowMediationDebugger() override;

  // HeaderBidding
  void Initialize(const std::string& appId) override;
  bool IsBidderInitialized() const override { return !_bidderAppId.empty(); }
  void SetMediationNetwork(std::string_view network) override { _mediationNetwork = std::string(network); }
  void SetGeolocationEnabled(bool enabled) override { _geolocation = enabled; }
  RequestId RequestVideoBid(const std::string& slotId, int width, int height, OnBid onSuccess,
                            OnBidError onFailure) override;
  RequestId RequestBannerBid(const std::string& slotId, int width, int height, OnBid onSuccess,
                             OnBidError onFailure) override;
  void Discard(RequestId request) override;

  void Run(Phase phase) override;

 private:
  struct Unit {
    AdFormat format = AdFormat::Interstitial;
    bool loading = false;
    bool ready = false;
    uint32_t loadSerial = 0;
    std::map<std::string, LocalExtra> extras;
    // banners
    bool bannerCreated = false;
    bool bannerVisible = false;
    bool bannerLoaded = false;
    BannerPosition position = BannerPosition::BottomCenter;
    std::string placement;
  };
  struct Timer {
    double due;
    std::function<void()> action;
  };

  void After(float seconds, std::function<void()> action);
  Unit& UnitFor(AdFormat format, const std::string& adUnit);
  const Unit* FindUnit(const std::string& adUnit) const;
  void Load(AdFormat format, const std::string& adUnit);
  bool IsReady(AdFormat format, const std::string& adUnit) const;
  void Show(AdFormat format, const std::string& adUnit, const std::string& placement);
  void Hide();
  void LoadBanner(const std::string& adUnit, uint32_t serial);
  AdInfo InfoFor(AdFormat format, const std::string& adUnit, const std::string& placement, double revenue = 0) const;
  double DrawRevenue(const Unit& unit);
  AdUnitEvents& EventsOf(AdFormat format);
  RequestId RequestBid(const std::string& slotId, int width, int height, OnBid onSuccess, OnBidError onFailure);
  void Verbose(const std::string& line) const;

  Engine& _engine;
  DemoAdConfig _config;
  RandomGenerator _random;
  std::map<std::string, Unit> _units;
  std::vector<Timer> _timers;
  std::vector<Timer> _firing;
  uint64_t _timersFired = 0;
  std::optional<DemoAdScreen> _screen;
  std::string _sdkKey;
  std::string _userId;
  std::string _bidderAppId;
  std::string _mediationNetwork;
  bool _verbose = false;
  bool _initializing = false;
  bool _initialized = false;
  bool _ageRestricted = false;
  bool _geolocation = false;
  int _failLoads[3] = {};
  bool _failDisplay[3] = {};
  int _loads[3] = {};
  int _personalisedLoads[3] = {};
  bool _hasUserConsent = false;
  int _bidRequests = 0;
  int _cmpShown = 0;
  int _debuggerShown = 0;
  RequestId _nextRequest = 1;
  std::vector<RequestId> _liveRequests;
};

}  // namespace engine
