// The ad-mediation SDK as the game's ads manager sees it: initialise with a key
// and a user id, load / ask readiness / show interstitial and rewarded ads per ad
// unit, banners at a screen edge, local extra parameters (bids), the SDK's
// configuration and consent flow, the mediation debugger, and the events of each
// format. Events are delivered on the main thread, never inside the call that
// caused them. The local demo network implements it (DemoAdNetwork.h).
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/ads/AdTypes.h"
#include "engine/core/Event.h"

namespace engine {

// The events of one ad format; each carries the ad unit identifier first.
struct AdUnitEvents {
  Event<const std::string&, const AdInfo&> onAdLoaded;
  Event<const std::string&, const ErrorInfo&> onAdLoadFailed;
  Event<const std::string&, const AdInfo&> onAdDisplayed;
  Event<const std::string&, const ErrorInfo&, const AdInfo&> onAdDisplayFailed;
  Event<const std::string&, const AdInfo&> onAdHidden;
  Event<const std::string&, const AdInfo&> onAdClicked;
  Event<const std::string&, const AdInfo&> onAdRevenuePaid;
};

struct RewardedAdEvents : AdUnitEvents {
  // Raised when the ad has been watched to its end, before it is hidden.
  Event<const std::string&, const Reward&, const AdInfo&> onAdReceivedReward;
};

class AdMediation {
 public:
  virtual ~AdMediation() = default;
  // The running engine's mediation SDK (the demo network), made on first use.
  static AdMediation& Get();

  Event<const SdkConfiguration&> onSdkInitialized;
  AdUnitEvents interstitial;
  RewardedAdEvents rewarded;
  AdUnitEvents banner;

  virtual void SetSdkKey(const std::string& key) = 0;
  virtual void SetUserId(const std::string& userId) = 0;
  virtual void SetVerboseLogging(bool enabled) = 0;
  virtual void InitializeSdk() = 0;
  virtual bool IsInitialized() const = 0;
  virtual void SetIsAgeRestrictedUser(bool restricted) = 0;
  // Whether the player agreed to personalised ads: without it every request from
  // here on asks for non-personalised ads (and carries no user identifier).
  virtual void SetHasUserConsent(bool consent) = 0;

  virtual void LoadInterstitial(const std::string& adUnit) = 0;
  virtual bool IsInterstitialReady(const std::string& adUnit) const = 0;
  virtual void ShowInterstitial(const std::string& adUnit, const std::string& placement = "") = 0;
  virtual void LoadRewardedAd(const std::string& adUnit) = 0;
  virtual bool IsRewardedAdReady(const std::string& adUnit) const = 0;
  virtual void ShowRewardedAd(const std::string& adUnit, const std::string& placement = "") = 0;

  virtual void CreateBanner(const std::string& adUnit, BannerPosition position) = 0;
  virtual void SetBannerPlacement(const std::string& adUnit, const std::string& placement) = 0;
  virtual void ShowBanner(const std::string& adUnit) = 0;
  virtual void HideBanner(const std::string& adUnit) = 0;
  virtual void DestroyBanner(const std::string& adUnit) = 0;

  virtual void SetLocalExtraParameter(const std::string& adUnit, const std::string& key, LocalExtra value) = 0;

  virtual SdkConfiguration GetSdkConfiguration() const = 0;
  // The consent flow for a user who has already started the game; `done` gets
  // an error when it could not be shown.
  virtual void ShowCmpForExistingUser(std::function<void(const std::optional<ErrorInfo>&)> done) = 0;
  virtual void ShowMediationDebugger() = 0;
};

}  // namespace engine
