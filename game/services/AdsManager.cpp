/*
 * Runs the ads shown over the game by turning requests from the menus and events from the
 * mediation SDK into changes of clock, music, overlays and stored callbacks. Awake copies the
 * settings and starts the SDK; its initialised event subscribes the listeners and then starts the
 * first loads. A show request stores its callback in aInterstitial or aRewarded, and the later
 * hidden event runs it, while a failed display drops it. Update drives the countdowns in real
 * time, because a full-screen ad sets the game's time scale to 0. Paid impressions are reported at
 * once and also summed until they reach a minimum.
 */
#include "game/services/AdsManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/ads/AdMediation.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/DeviceServices.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextBase.h"
#include "game/services/Analytics.h"
#include "game/services/Consent.h"
#include "game/services/TRConfig.h"
#include "game/services/TRDataManager.h"
#include "game/services/TRManager.h"

namespace Tovrin::Vantro {

PR_REGISTER(AdsManager)

using engine::AdFormat;
using engine::AdInfo;
using engine::AdMediation;
using engine::HeaderBidding;

namespace {

// Logged both when no ad unit is configured and when HideBanner is called before the banner is
// enabled.
constexpr const char* kNotInit = "[Vantro][CONFIG][Ads] not init";
constexpr const char* kMediationNetwork = "max";

// The settings of this build: the hub's record, then the environment's overrides.
engine::AdSettings SettingsFrom(const TRConfig& c) {
  engine::AdSettings s;
  s.sdkKey = c.SdkKey;
  s.dataPrivacyUrl = c.DataPrivacyUrl;
  s.interstitialAdUnit = c.AndroidInterstitial;
  s.rewardedAdUnit = c.AndroidRewarded;
  s.bannerAdUnit = c.AndroidBanner;
  s.bidderAppId = c.BidderAndroidAppID;
  s.bidderInterstitial = c.BidderAndroidInterstitial;
  s.bidderRewarded = c.BidderAndroidRewarded;
  s.bidderBanner = c.BidderAndroidBanner;
  s.ApplyEnvironment();
  return s;
}

std::string FormatName(AdFormat f) { return engine::AdFormatLabel(f); }

}  // namespace

void AdsManager::DeclareFields(engine::FieldBuilder<AdsManager>& f) {
  f.Field("iInterstitial", &AdsManager::iInterstitial)
      .Field("iLoader", &AdsManager::iLoader)
      .Field("iBanner", &AdsManager::iBanner)
      .Field("toast", &AdsManager::toast)
      .Field("tToast", &AdsManager::tToast)
      .Field("delayInterstitialOverride", &AdsManager::delayInterstitialOverride)
      .Field("rewardedResetDelayOverride", &AdsManager::rewardedResetDelayOverride);
}

// Without a hub the settings fall back to a default-constructed record that lives for the whole
// run. Callers dereference the result unchecked, so a hub must have its config by the time this is
// called.
const TRConfig* AdsManager::Config() const {
  static const TRConfig defaults;
  const TRManager* hub = TRMANAGER.get();
  return hub ? hub->config() : &defaults;
}

void AdsManager::Awake() {
  // The hub gets its pointer before the early return below, so other code can reach the manager
  // even when no ad unit is set.
  if (TRManager* hub = TRMANAGER.get()) hub->adsManager = this;
  SetVisible(iBanner.get(), false);
  SetVisible(iInterstitial.get(), false);
  if (toast) toast->SetActive(false);
  _settings = SettingsFrom(*Config());
  SDK_KEY = _settings.sdkKey;
  DATA_PRIVACY_URL = _settings.dataPrivacyUrl;
  // One configured unit is enough to start the SDK; the formats left empty are skipped later by
  // their own Initialize methods. With all three empty the enable flags stay false, so
  // ShowInterstitial just runs its action and ShowRewarded answers false.
  if (_settings.interstitialAdUnit.empty() && _settings.rewardedAdUnit.empty() && _settings.bannerAdUnit.empty()) {
    engine::Debug::LogWarning(kNotInit);
    return;
  }
  InitializeSdk();
}

// Undoes the listeners in the order they were added. Clearing the list afterwards keeps a second
// call from removing the same tokens again.
void AdsManager::OnDestroy() {
  for (auto& off : _unsubscribe) off();
  _unsubscribe.clear();
  BaseManager::OnDestroy();
}

// A missing image is ignored, so the overlay and the backdrop are optional. The whole game object
// is switched, which takes its children along.
void AdsManager::SetVisible(engine::Image* image, bool visible) const {
  if (image) image->gameObject()->SetActive(visible);
}

void AdsManager::PauseMusic() const {
  if (TRManager* hub = TRMANAGER.get()) hub->PauseMusic();
}

void AdsManager::UnPauseMusic() const {
  if (TRManager* hub = TRMANAGER.get()) hub->UnPauseMusic();
}

// --- SDK start ------------------------------------------------------------------

void AdsManager::InitializeSdk() {
  if (!_settings.bidderAppId.empty()) {
    HeaderBidding& bidding = HeaderBidding::Get();
    bidding.Initialize(_settings.bidderAppId);
    bidding.SetMediationNetwork(kMediationNetwork);
  }
  AdMediation& sdk = AdMediation::Get();
  // The listeners keep a Ref and test it before use, since the SDK can call back later than this
  // method returns.
  engine::Ref<AdsManager> self = this;
  // Added before InitializeSdk at the end of this method, so the initialised event cannot arrive
  // without a listener.
  const int token = sdk.onSdkInitialized.AddListener([self](const engine::SdkConfiguration& c) {
    if (self) self->OnSdkInitialized(c);
  });
  _unsubscribe.push_back([token] {
    if (engine::Engine::Find()) AdMediation::Get().onSdkInitialized.RemoveListener(token);
  });
  sdk.SetSdkKey(SDK_KEY);
  // The player's answer is handed over before the SDK starts, so its start already runs under the
  // right consent. The listener added next repeats the call when the answer changes.
  ApplyConsent();
  const int consentToken = Consent::onChanged().AddListener([self] {
    if (self) self->ApplyConsent();
  });
  _unsubscribe.push_back([consentToken] { Consent::onChanged().RemoveListener(consentToken); });
  // activeLogs is a set of bits; the ad SDK logs in detail when the LOG_ADS bit is among them.
  sdk.SetVerboseLogging((Config()->activeLogs & TRConfig::LOG_ADS) != 0);
  // The line says on or off for each format and leaves the unit ids out. The banner counts as off
  // when its unit is empty or UseBanners is false.
  engine::Debug::Log(std::string("[Ads] starting the ad SDK: interstitial ") +
                     (_settings.interstitialAdUnit.empty() ? "off" : "on") + ", rewarded " +
                     (_settings.rewardedAdUnit.empty() ? "off" : "on") + ", banner " +
                     (_settings.bannerAdUnit.empty() || !Config()->UseBanners ? "off" : "on"));
  sdk.InitializeSdk();
}

// Runs once before the SDK starts and again on each change of consent. It therefore writes both
// outcomes in full, so that a withdrawn consent overwrites what an earlier call had set.
void AdsManager::ApplyConsent() {
  const bool personalised = Consent::PersonalisedAds();
  AdMediation& sdk = AdMediation::Get();
  sdk.SetHasUserConsent(personalised);
  sdk.SetUserId(personalised ? TRConfig::deviceKey() : std::string());
  if (!_settings.bidderAppId.empty()) HeaderBidding::Get().SetGeolocationEnabled(personalised);
}

void AdsManager::OnSdkInitialized(const engine::SdkConfiguration& configuration) {
  if (_subscribed) return;  // one start per launch
  _sdkConfiguration = configuration;
  AdMediation::Get().SetIsAgeRestrictedUser(false);
  // Listeners go in before the first loads below, otherwise an early load result would be lost and
  // a failed load would not be retried.
  Subscribe();
  // Takes up the small revenues saved by an earlier run, so their sums go on growing across
  // launches. Without a data manager the map starts empty.
  if (const TRManager* hub = TRMANAGER.get(); hub && hub->dataManager)
    _tooSmallRevenuesKP = hub->dataManager->GetKelpanRevenue();
  if (Config()->UseBanners) InitializeBanner();
  InitializeInterstitial();
  InitializeRewarded();
}

void AdsManager::Subscribe() {
  _subscribed = true;
  AdMediation& sdk = AdMediation::Get();
  engine::Ref<AdsManager> self = this;
  auto formatEvents = [&](engine::AdUnitEvents& e, AdFormat f) {
    // Tells whether an event's unit is the one configured for this format. It reads the settings
    // through a plain this, so the listeners test self first and call mine second.
    auto mine = [this, f](const std::string& unit) {
      switch (f) {
        case AdFormat::Interstitial: return unit == _settings.interstitialAdUnit;
        case AdFormat::Rewarded: return unit == _settings.rewardedAdUnit;
        case AdFormat::Banner: return unit == _settings.bannerAdUnit;
      }
      return false;
    };
    std::vector<int> tokens;
    // A failed interstitial or rewarded load is tried again after a fixed wait, as often as it
    // fails. The retry goes through LoadNow and so requests no new bid.
    tokens.push_back(e.onAdLoadFailed.AddListener([self, f, mine](const std::string& unit, const engine::ErrorInfo&) {
      if (!self || !mine(unit) || f == AdFormat::Banner) return;  // banners retry by themselves
      self->StartRoutine(RELOAD_AFTER_FAILURE, [s = self.get(), f] { s->LoadNow(f); });
    }));
    tokens.push_back(e.onAdDisplayed.AddListener([self, f, mine](const std::string& unit, const AdInfo& info) {
      if (self && mine(unit)) self->OnDisplayed(f, info);
    }));
    tokens.push_back(e.onAdHidden.AddListener([self, f, mine](const std::string& unit, const AdInfo& info) {
      if (self && mine(unit)) self->OnHidden(f, info);
    }));
    tokens.push_back(e.onAdDisplayFailed.AddListener(
        [self, f, mine](const std::string& unit, const engine::ErrorInfo& error, const AdInfo&) {
          if (self && mine(unit)) self->OnDisplayFailed(f, error);
        }));
    tokens.push_back(e.onAdClicked.AddListener([self, mine](const std::string& unit, const AdInfo& info) {
      if (self && mine(unit)) self->ReportEvent("ad_clicked", info);
    }));
    // Loads of the full-screen formats need no reaction, because readiness is asked of the SDK
    // when an ad is wanted. A loaded banner, in contrast, decides whether its backdrop may show.
    tokens.push_back(e.onAdLoaded.AddListener([self, f, mine](const std::string& unit, const AdInfo& info) {
      if (!self || !mine(unit) || f != AdFormat::Banner) return;
      self->ReportEvent("ad_loaded", info);
      self->_bannerLoaded = true;
      self->RefreshBannerBackdrop();
    }));
    tokens.push_back(e.onAdRevenuePaid.AddListener([self, mine](const std::string& unit, const AdInfo& info) {
      if (self && mine(unit)) self->OnRevenuePaid(info);
    }));
    // The indices follow the order of the push_back calls above, from 0 for a failed load to 6 for
    // paid revenue. A listener inserted in between shifts them, and tokens would then be removed
    // from the wrong event. The reference e points into the SDK object, so it is used only once
    // the engine has been found.
    _unsubscribe.push_back([&e, tokens] {
      if (!engine::Engine::Find()) return;
      e.onAdLoadFailed.RemoveListener(tokens[0]);
      e.onAdDisplayed.RemoveListener(tokens[1]);
      e.onAdHidden.RemoveListener(tokens[2]);
      e.onAdDisplayFailed.RemoveListener(tokens[3]);
      e.onAdClicked.RemoveListener(tokens[4]);
      e.onAdLoaded.RemoveListener(tokens[5]);
      e.onAdRevenuePaid.RemoveListener(tokens[6]);
    });
  };
  formatEvents(sdk.interstitial, AdFormat::Interstitial);
  formatEvents(sdk.rewarded, AdFormat::Rewarded);
  formatEvents(sdk.banner, AdFormat::Banner);
  // The reward event just sets a flag. OnHidden reads it when the ad closes, so the player's
  // callback runs with the game's clock and music already back.
  const int reward = sdk.rewarded.onAdReceivedReward.AddListener(
      [self](const std::string& unit, const engine::Reward&, const AdInfo&) {
        if (self && unit == self->_settings.rewardedAdUnit) self->_finishRewarded = true;
      });
  _unsubscribe.push_back([reward] {
    if (engine::Engine::Find()) AdMediation::Get().rewarded.onAdReceivedReward.RemoveListener(reward);
  });
}

// --- loading --------------------------------------------------------------------

void AdsManager::LoadNow(AdFormat format) {
  AdMediation& sdk = AdMediation::Get();
  if (format == AdFormat::Interstitial) sdk.LoadInterstitial(_settings.interstitialAdUnit);
  else if (format == AdFormat::Rewarded) sdk.LoadRewardedAd(_settings.rewardedAdUnit);
}

// The first load of a format asks for a bid and waits for the answer; both the bid and the error
// callback end in LoadNow, so a lost bid does not cost the ad. The flag is cleared before the
// request goes out, so a load asked for meanwhile goes straight to the SDK. With an empty slot the
// flag stays set, which changes nothing as the slot is tested too.
void AdsManager::LoadWithBid(AdFormat format, bool& firstLoad, const std::string& slot,
                             HeaderBidding::RequestId& request) {
  if (!firstLoad || slot.empty()) {
    LoadNow(format);
    return;
  }
  firstLoad = false;
  engine::Ref<AdsManager> self = this;
  const std::string unit = format == AdFormat::Interstitial ? _settings.interstitialAdUnit : _settings.rewardedAdUnit;
  request = HeaderBidding::Get().RequestVideoBid(
      slot, 320, 480,
      [self, format, unit](const engine::BidResponse& bid) {
        if (!self) return;
        // The bid is attached to the ad unit before the load starts, since it is meant for that
        // load.
        AdMediation::Get().SetLocalExtraParameter(unit, HeaderBidding::kResponseKey, bid);
        self->LoadNow(format);
      },
      [self, format, unit](const engine::BidError& error) {
        if (!self) return;
        AdMediation::Get().SetLocalExtraParameter(unit, HeaderBidding::kErrorKey, error);
        self->LoadNow(format);
      });
}

void AdsManager::LoadInterstitial() {
  LoadWithBid(AdFormat::Interstitial, isInterstitialFirstLoad, _settings.bidderInterstitial, interstitialAdRequest);
}

void AdsManager::LoadRewarded() {
  LoadWithBid(AdFormat::Rewarded, isRewardedFirstLoad, _settings.bidderRewarded, rewardedAdRequest);
}

// --- interstitial ---------------------------------------------------------------

float AdsManager::InterstitialInterval() const {
  // An override of 0 counts and removes the wait altogether; a negative value such as the default
  // -1 leaves the configured interval in force.
  return delayInterstitialOverride >= 0 ? delayInterstitialOverride : Config()->InterstitialInterval;
}

void AdsManager::InitializeInterstitial() {
  if (_settings.interstitialAdUnit.empty()) return;
  _isEnableInterstitial = true;
  // The countdown starts full, so the first interstitial waits one whole interval from the SDK's
  // start, unless it is forced.
  _delayInterstitial = InterstitialInterval();
  LoadInterstitial();
}

// A first level of 0 or less turns the level rule off; when the rule is on and there is no hub,
// the answer is no. A retry must clear the gap twice, from the last closed interstitial and from
// the last retry. With a gap of 30, 40 seconds since the ad but 10 since the last retry still
// refuses.
bool AdsManager::PacingAllows(std::string_view placement) const {
  const TRConfig* c = Config();
  if (c->InterstitialFirstLevel > 0) {
    const TRManager* hub = TRMANAGER.get();
    if (!hub || hub->startedLevel() < c->InterstitialFirstLevel) return false;
  }
  if (_sessionSeconds < c->InterstitialSessionDelay) return false;
  if (placement == PLACEMENT_RETRY &&
      (_sinceInterstitial < c->InterstitialRetryGap || _sinceRetry < c->InterstitialRetryGap))
    return false;
  return true;
}

// force lifts the interval alone. The first request after launch, the pacing rules and an ad that
// is not ready still refuse.
bool AdsManager::IsInterstitial(bool force, std::string_view placement) const {
  return _canDisplayInterstitial && _isEnableInterstitial && (_delayInterstitial <= 0 || force) &&
         PacingAllows(placement) && AdMediation::Get().IsInterstitialReady(_settings.interstitialAdUnit);
}

bool AdsManager::ShowInterstitial(std::function<void()> action, float delay, bool force, std::string_view placement) {
  // Must be worked out before _sinceRetry is set to 0 below. After the reset the retry test would
  // see 0 seconds, and any positive gap would refuse the ad.
  const bool ok = IsInterstitial(force, placement);
  // The gap runs from this retry whether or not it shows an ad.
  if (placement == PLACEMENT_RETRY) _sinceRetry = 0;
  if (!ok) {
    // The first request after launch lands here: it only opens the way for the next ones.
    _canDisplayInterstitial = true;
    if (action) action();
    return false;
  }
  SetVisible(iInterstitial.get(), delay >= 0);
  // Music stops as soon as the request is accepted, even if the ad itself is delayed. That is why
  // OnDisplayFailed has to resume it as well as OnHidden.
  PauseMusic();
  aInterstitial = std::move(action);
  const std::string unit = _settings.interstitialAdUnit;
  // The placement is copied into a string because the delayed routine runs after this call has
  // returned, when the text behind the view may be gone.
  std::string where(placement);
  if (delay > 0) StartRoutine(delay, [unit, where] { AdMediation::Get().ShowInterstitial(unit, where); });
  else AdMediation::Get().ShowInterstitial(unit, where);
  return true;
}

// --- rewarded -------------------------------------------------------------------

void AdsManager::InitializeRewarded() {
  if (_settings.rewardedAdUnit.empty()) return;
  _isEnableRewarded = true;
  LoadRewarded();
}

bool AdsManager::ShowRewarded(std::function<void(bool)> action) {
  aRewarded = std::move(action);
  if (_isEnableRewarded && AdMediation::Get().IsRewardedAdReady(_settings.rewardedAdUnit)) {
    PauseMusic();
    // Clears the flag before the ad opens, so a reward left from an earlier ad cannot count for
    // this one.
    _finishRewarded = false;
    AdMediation::Get().ShowRewardedAd(_settings.rewardedAdUnit);
    return true;
  }
  // The player asked for something: tell them why nothing comes.
  ShowToast(TRMANAGER ? TRMANAGER->GetString(NO_VIDEO_KEY) : std::string(NO_VIDEO_KEY));
  // The callback is moved out and the member emptied before the call, so the callback may itself
  // ask for another rewarded ad without its new action being wiped.
  auto callback = std::move(aRewarded);
  aRewarded = nullptr;
  if (callback) callback(false);
  return false;
}

// Without a toast object nothing happens, and a missing text still lets the object show. Asking
// again while it is up restarts the full time.
void AdsManager::ShowToast(const std::string& text) {
  if (!toast) return;
  if (tToast) tToast->text = text;
  toast->SetActive(true);
  _toastLeft = TOAST_SECONDS;
}

// Hides the toast in the frame where the time runs out, then does nothing until the next
// ShowToast. From 2.2 seconds with frames of 0.5 it leaves 1.7, 1.2, 0.7 and 0.2, and the fifth
// frame hides it.
void AdsManager::UpdateToast(float dt) {
  if (_toastLeft <= 0) return;
  _toastLeft -= dt;
  if (_toastLeft <= 0 && toast) toast->SetActive(false);
}

bool AdsManager::isToastShown() const { return toast && toast->activeSelf(); }

// The override decides when it is set, and NoOverride leaves the configured value. With the
// setting on, False alone turns the reset off; with it off, True alone turns it on.
bool AdsManager::RewardedResetsDelay() const {
  if (Config()->rewardedResetDelay) return rewardedResetDelayOverride != BooleanOverride::False;
  return rewardedResetDelayOverride == BooleanOverride::True;
}

// --- events of both full-screen formats -------------------------------------------

void AdsManager::OnDisplayed(AdFormat format, const AdInfo& info) {
  if (format == AdFormat::Banner) return;
  bool& visible = format == AdFormat::Interstitial ? interstitialVisible : rewardedVisible;
  visible = true;
  // The running scale is saved before it is set to 0, so a game that was slowed or sped up gets
  // its own pace back and not simply 1.
  _onDisplayTimeScale = engine::Time::timeScale();
  engine::Time::SetTimeScale(0);
  ReportEvent("ad_displayed", info);
  if (const TRManager* hub = TRMANAGER.get(); hub && hub->dataManager) {
    if (format == AdFormat::Interstitial) hub->dataManager->IncrementInterstitialsNb();
    else hub->dataManager->IncrementRewardedsNb();
  }
}

// Closing an ad first requests the next one, then resumes the music, and last runs the stored
// callback, so the callback finds the game running again. The callback is moved out of its member
// beforehand, because it may start another show that stores a new one.
void AdsManager::OnHidden(AdFormat format, const AdInfo& info) {
  if (format == AdFormat::Banner) return;
  bool& visible = format == AdFormat::Interstitial ? interstitialVisible : rewardedVisible;
  // Only an ad that stopped the clock gives it back.
  if (visible) engine::Time::SetTimeScale(_onDisplayTimeScale);
  visible = false;
  ReportEvent("ad_hidden", info);
  if (format == AdFormat::Interstitial) {
    LoadInterstitial();
    UnPauseMusic();
    SetVisible(iInterstitial.get(), false);
    auto continuation = std::move(aInterstitial);
    aInterstitial = nullptr;
    if (continuation) continuation();
    _delayInterstitial = InterstitialInterval();
    _sinceInterstitial = 0;
  } else {
    LoadRewarded();
    UnPauseMusic();
    auto callback = std::move(aRewarded);
    aRewarded = nullptr;
    // Holds what the reward event had set by the time the ad closed: true for a video watched to
    // its reward, false for one closed early.
    const bool earned = _finishRewarded;
    _finishRewarded = false;
    if (callback) callback(earned);
    // A watched or closed rewarded ad can also push the next interstitial back by a full interval.
    // _sinceInterstitial is left alone, since it measures from interstitials.
    if (RewardedResetsDelay()) _delayInterstitial = InterstitialInterval();
  }
}

// The time scale is not touched here, as it is OnDisplayed that stops the clock.
void AdsManager::OnDisplayFailed(AdFormat format, const engine::ErrorInfo& error) {
  if (format == AdFormat::Banner) return;
  engine::Debug::LogWarning("[Ads] the " + FormatName(format) + " ad did not show (" + std::to_string(error.code) +
                            "): the player stays where they were");
  // The ad never covered the screen: the music comes back and the loading overlay
  // goes, so the screen below answers taps again. The pending continuation is
  // dropped; the player's next tap makes a new request.
  UnPauseMusic();
  if (format == AdFormat::Interstitial) {
    SetVisible(iInterstitial.get(), false);
    aInterstitial = nullptr;
  } else {
    aRewarded = nullptr;
  }
  // The ad that failed is replaced by a plain load without a bid.
  LoadNow(format);
}

// --- banner ---------------------------------------------------------------------

void AdsManager::InitializeBanner() {
  bool transparent = Config()->TransparentBannerBackground;
  // An override of True or False beats the configured transparency. The backdrop's colour is set
  // even when no banner unit is configured.
  if (_bannerTransparencyOverride == BooleanOverride::True) transparent = true;
  else if (_bannerTransparencyOverride == BooleanOverride::False) transparent = false;
  if (iBanner) iBanner->color = transparent ? engine::Color{0, 0, 0, 0} : engine::Color{1, 1, 1, 1};
  if (_settings.bannerAdUnit.empty()) return;
  // Must be set before HideBanner below, which otherwise logs a warning and returns without
  // recording the wish to show.
  _isEnableBanner = true;
  RequestBannerBid();
  // Works whichever way the banner is made. Without a bidder slot CreateBanner has already run
  // while _bannerHide was still true, so this call shows the banner. With a bid still out, it
  // records the wish and CreateBanner shows the banner later.
  HideBanner(false);
}

void AdsManager::RequestBannerBid() {
  if (_settings.bidderBanner.empty()) {
    CreateBanner();
    return;
  }
  HeaderBidding& bidding = HeaderBidding::Get();
  // An id of 0 means that no request was made. An earlier request is discarded before its id is
  // overwritten, after which it could no longer be named.
  if (bannerAdRequest) bidding.Discard(bannerAdRequest);
  engine::Ref<AdsManager> self = this;
  const std::string unit = _settings.bannerAdUnit;
  bannerAdRequest = bidding.RequestBannerBid(
      _settings.bidderBanner, 320, 50,
      [self, unit](const engine::BidResponse& bid) {
        if (!self) return;
        AdMediation::Get().SetLocalExtraParameter(unit, HeaderBidding::kResponseKey, bid);
        self->CreateBanner();
      },
      [self, unit](const engine::BidError& error) {
        if (!self) return;
        AdMediation::Get().SetLocalExtraParameter(unit, HeaderBidding::kErrorKey, error);
        self->CreateBanner();
      });
}

void AdsManager::CreateBanner() {
  AdMediation& sdk = AdMediation::Get();
  sdk.CreateBanner(_settings.bannerAdUnit, engine::BannerPosition::BottomCenter);
  sdk.SetBannerPlacement(_settings.bannerAdUnit, BANNER_PLACEMENT);
  // From here on HideBanner talks to the SDK directly; before this it just records the wish.
  _bannerCreated = true;
  // A show asked for while the bid was out applies now that the banner exists.
  if (!_bannerHide) sdk.ShowBanner(_settings.bannerAdUnit);
}

// The wish is stored first and passed on if the banner exists, so calls made while the bid is out
// are not lost: the last one wins.
void AdsManager::HideBanner(bool hide) {
  if (!_isEnableBanner) {
    engine::Debug::LogWarning(kNotInit);
    return;
  }
  _bannerHide = hide;
  if (_bannerCreated) {
    if (hide) AdMediation::Get().HideBanner(_settings.bannerAdUnit);
    else AdMediation::Get().ShowBanner(_settings.bannerAdUnit);
  }
  RefreshBannerBackdrop();
}

bool AdsManager::bannerBackdropShown() const { return iBanner && iBanner->gameObject()->activeSelf(); }

// Called both when the banner is shown or hidden and when it loads, since either can come last. A
// loaded banner that is hidden has no backdrop, and neither has a shown one that has not loaded.
void AdsManager::RefreshBannerBackdrop() const {
  // An empty white strip where no banner filled would only hide the road.
  SetVisible(iBanner.get(), !_bannerHide && _bannerLoaded);
}

// --- every frame ------------------------------------------------------------------

void AdsManager::Update() {
  // Unscaled time keeps the countdowns and the spinner moving while an ad holds the time scale at
  // 0. With scaled time the interval would stand still behind the ad.
  const float dt = engine::Time::unscaledDeltaTime();
  if (iLoader && iLoader->gameObject()->activeInHierarchy()) {
    // Keeps the angle within one turn so that it does not grow without bound. From -350 degrees, a
    // frame of 0.1 seconds adds -27, and -377 becomes -17.
    _loaderAngle = std::fmod(_loaderAngle + LOADER_SPEED * dt, 360.0f);
    iLoader->transform()->SetLocalEulerAngles(engine::Vector3(0, 0, _loaderAngle));
  }
  if (_delayInterstitial > 0) _delayInterstitial = std::max(0.0f, _delayInterstitial - dt);
  _sessionSeconds += dt;
  // This and _sinceRetry start at 1e9, which stands for long ago. A float of that size is not
  // changed by adding a frame's time, so the value holds until the first reset to 0.
  _sinceInterstitial += dt;
  _sinceRetry += dt;
  UpdateToast(dt);
}

// --- privacy ----------------------------------------------------------------------

void AdsManager::DisplayGDPR() {
  // The geography comes with the SDK's initialised event; until then the default configuration
  // decides. The result of the consent form is ignored here.
  if (_sdkConfiguration.consentFlowUserGeography == engine::ConsentFlowUserGeography::Gdpr) {
    AdMediation::Get().ShowCmpForExistingUser([](const std::optional<engine::ErrorInfo>&) {});
    return;
  }
  engine::DeviceServices::OpenURL(DATA_PRIVACY_URL);
}

// --- analytics and revenue -----------------------------------------------------------

void AdsManager::ReportEvent(const char* what, const AdInfo& info) const {
  Analytics::Get().Event(what, {{"format", info.adFormat}, {"network", info.networkName}, {"placement", info.placement}});
}

void AdsManager::OnRevenuePaid(const AdInfo& info) {
  char revenue[32];
  // Eight decimals keep amounts far below a cent readable; fewer would round many of them to zero.
  std::snprintf(revenue, sizeof revenue, "%.8f", info.revenue);
  const std::string country = _sdkConfiguration.countryCode;
  Analytics::Get().Event("ad_revenue", {{"format", info.adFormat},
                                        {"network", info.networkName},
                                        {"country", country},
                                        {"revenue", revenue, true}});
  // Tiny impressions wait under their format, network and country until together
  // they are worth one report.
  const std::string key = info.adFormat + info.networkName + country;
  auto it = _tooSmallRevenuesKP.find(key);
  const double total = (it == _tooSmallRevenuesKP.end() ? 0.0 : it->second) + info.revenue;
  const TRManager* hub = TRMANAGER.get();
  if (total < MIN_REPORTED_REVENUE) {
    _tooSmallRevenuesKP[key] = total;
    // Saved after each small impression, so the sum survives the end of the run. Without a data
    // manager it lives in memory alone.
    if (hub && hub->dataManager) hub->dataManager->SetKelpanRevenue(_tooSmallRevenuesKP);
    return;
  }
  std::snprintf(revenue, sizeof revenue, "%.8f", total);
  Analytics::Get().Event("ad_impression", {{"format", info.adFormat},
                                           {"network", info.networkName},
                                           {"country", country},
                                           {"revenue", revenue, true}});
  // The reported sum leaves the map before the map is saved, otherwise the next launch would load
  // it and report it again. Erasing a key that was never stored does nothing, as when a single
  // impression is large enough by itself.
  _tooSmallRevenuesKP.erase(key);
  if (hub && hub->dataManager) hub->dataManager->SetKelpanRevenue(_tooSmallRevenuesKP);
}

}  // namespace Tovrin::Vantro
