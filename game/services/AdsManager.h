// AdsManager: the advertisements over the game — an interstitial between screens
// (at most once per interval, never on the first request after launch), a
// rewarded video that reports whether its reward was earned, and a banner at the
// bottom of the screen — through the mediation SDK, with a header bid attached to
// the first load of each format. While an interstitial or rewarded ad is on
// screen the game's clock stands still (time scale 0) and the music is paused;
// both come back when it closes. Menus call ShowInterstitial and ShowRewarded and
// read the two visibility flags; everything else follows the SDK's events.
//
// The SDK key, the privacy page, the ad units and the bidder ids are settings: the
// hub's configuration record, each overridable from the environment (see
// engine/ads/AdSettings.h). None of them is ever written to the log.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ads/AdSettings.h"
#include "engine/ads/AdTypes.h"
#include "engine/ads/HeaderBidding.h"
#include "engine/core/Reflect.h"
#include "game/services/BaseManager.h"

namespace engine {
class Image;
class Text;
class AdMediation;
class HeaderBidding;
}  // namespace engine

namespace Tovrin::Vantro {

class TRConfig;

class AdsManager : public BaseManager {
  PR_OBJECT(AdsManager, BaseManager)

 public:
  enum class BooleanOverride { NoOverride = 0, True = 1, False = 2 };

  // Filled from the settings when the manager is created.
  static inline std::string DATA_PRIVACY_URL;
  static inline std::string SDK_KEY;

  // Revenues below this many dollars wait in the store until their sum reaches it.
  static constexpr double MIN_REPORTED_REVENUE = 0.0001;
  // Seconds before a failed load is tried again (game time).
  static constexpr float RELOAD_AFTER_FAILURE = 2.0f;
  // Degrees per second of real time the loading spinner turns (clockwise).
  static constexpr float LOADER_SPEED = -270.0f;
  static constexpr const char* BANNER_PLACEMENT = "MY_BANNER_PLACEMENT";
  // The placement of the lose menu's retry, where the retry gap applies.
  static constexpr const char* PLACEMENT_RETRY = "Retry";
  // Seconds of real time the no-video word stays.
  static constexpr float TOAST_SECONDS = 2.2f;
  static constexpr const char* NO_VIDEO_KEY = "No video available";

  bool isConsentFlowShown = false;
  int consentFlowStatus = 0;
  // Full-screen overlay while a deferred interstitial is pending, its spinner, and
  // the backdrop behind the banner's strip.
  engine::Ref<engine::Image> iInterstitial;
  engine::Ref<engine::Image> iLoader;
  engine::Ref<engine::Image> iBanner;
  // The short word shown when a rewarded ad is asked for and none is ready.
  engine::Ref<engine::GameObject> toast;
  engine::Ref<engine::Text> tToast;
  bool rewardedVisible = false;
  bool interstitialVisible = false;
  std::function<void(bool)> aRewarded;
  std::function<void()> aInterstitial;
  // Interval override in seconds; below 0 the configured interval applies.
  float delayInterstitialOverride = -1.0f;
  BooleanOverride rewardedResetDelayOverride = BooleanOverride::NoOverride;
  bool isInterstitialFirstLoad = true;
  bool isRewardedFirstLoad = true;
  engine::HeaderBidding::RequestId interstitialAdRequest = 0;
  engine::HeaderBidding::RequestId rewardedAdRequest = 0;
  engine::HeaderBidding::RequestId bannerAdRequest = 0;

  static void DeclareFields(engine::FieldBuilder<AdsManager>& f);

  // Shows an interstitial if one may show now (or, with `force`, regardless of the
  // interval) and runs `action` when it closes; otherwise runs `action` at once.
  // `delay` ≥ 0 covers the screen with the loading overlay first; > 0 waits that
  // many seconds of game time before the ad. `placement` names the screen asking
  // (PLACEMENT_RETRY has its own gap). Returns whether an ad is coming.
  bool ShowInterstitial(std::function<void()> action, float delay, bool force, std::string_view placement = {});
  // Shows a rewarded ad; `action(true)` once it was watched to its reward,
  // `action(false)` when it was closed early or none was ready (then at once, with
  // the no-video word on screen).
  bool ShowRewarded(std::function<void(bool)> action);
  bool IsInterstitial(bool force, std::string_view placement = {}) const;
  // Whether the pacing rules (first level, session start, retry gap) let an
  // interstitial show now at `placement`; the interval is apart.
  bool PacingAllows(std::string_view placement) const;
  // Seconds the game has been in front since launch (real time).
  float sessionSeconds() const { return _sessionSeconds; }
  // Whether the no-video word is on screen now.
  bool isToastShown() const;
  bool IsInterstitialOrRewardedVisible() const { return rewardedVisible || interstitialVisible; }
  // Seconds left before an interstitial may show (real time: it runs while an ad
  // stops the game's clock).
  float delayInterstitial() const { return _delayInterstitial; }
  // The interval an interstitial close restarts, in seconds.
  float InterstitialInterval() const;

  void HideBanner(bool hide);
  bool bannerHidden() const { return _bannerHide; }
  // The backdrop strip shows only under a banner that is shown and has loaded:
  // with no fill the game's view reaches the bottom edge.
  bool bannerBackdropShown() const;
  // The privacy action of the settings panel: the SDK's consent flow where it
  // applies, the publisher's privacy page in the browser elsewhere.
  void DisplayGDPR();

  bool isEnableInterstitial() const { return _isEnableInterstitial; }
  bool isEnableRewarded() const { return _isEnableRewarded; }
  bool isEnableBanner() const { return _isEnableBanner; }
  const std::map<std::string, double>& tooSmallRevenues() const { return _tooSmallRevenuesKP; }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  const TRConfig* Config() const;
  void InitializeSdk();
  // Tells the SDK and the bidder the player's answer on personalised ads: the
  // device identifier goes to them only with consent.
  void ApplyConsent();
  void OnSdkInitialized(const engine::SdkConfiguration& configuration);
  void InitializeInterstitial();
  void InitializeRewarded();
  void InitializeBanner();
  void LoadInterstitial();
  void LoadRewarded();
  void RequestBannerBid();
  void CreateBanner();
  // Loads `format` through a header bid when `firstLoad` is set and the slot is
  // configured (clearing the flag), else straight away.
  void LoadWithBid(engine::AdFormat format, bool& firstLoad, const std::string& slot,
                   engine::HeaderBidding::RequestId& request);
  void LoadNow(engine::AdFormat format);
  void Subscribe();
  void OnDisplayed(engine::AdFormat format, const engine::AdInfo& info);
  void OnHidden(engine::AdFormat format, const engine::AdInfo& info);
  void OnDisplayFailed(engine::AdFormat format, const engine::ErrorInfo& error);
  void OnRevenuePaid(const engine::AdInfo& info);
  void ReportEvent(const char* what, const engine::AdInfo& info) const;
  bool RewardedResetsDelay() const;
  void SetVisible(engine::Image* image, bool visible) const;
  void PauseMusic() const;
  void UnPauseMusic() const;
  void RefreshBannerBackdrop() const;
  void ShowToast(const std::string& text);
  void UpdateToast(float dt);

  engine::AdSettings _settings;
  bool _finishRewarded = false;
  float _delayInterstitial = 0;
  BooleanOverride _bannerTransparencyOverride = BooleanOverride::NoOverride;
  bool _isEnableRewarded = false;
  bool _isEnableInterstitial = false;
  bool _isEnableBanner = false;
  bool _bannerHide = true;
  bool _bannerCreated = false;
  bool _canDisplayInterstitial = false;
  bool _subscribed = false;
  engine::SdkConfiguration _sdkConfiguration;
  float _onDisplayTimeScale = 1.0f;
  float _loaderAngle = 0;  // degrees
  bool _bannerLoaded = false;
  float _sessionSeconds = 0;
  float _sinceInterstitial = 1e9f;  // seconds since the last interstitial closed
  float _sinceRetry = 1e9f;         // seconds since the last retry asked for one
  float _toastLeft = 0;             // seconds the no-video word has left
  std::map<std::string, double> _tooSmallRevenuesKP;
  std::vector<std::function<void()>> _unsubscribe;
};

}  // namespace Tovrin::Vantro

template <>
struct engine::EnumNames<Tovrin::Vantro::AdsManager::BooleanOverride> {
  static constexpr const char* names[] = {"NoOverride", "True", "False"};
};
