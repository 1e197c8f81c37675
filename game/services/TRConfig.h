// TRConfig: the service layer's configuration record, an asset loaded from
// Resources/TRConfig.json: which services the game offers (sound effects, music,
// haptics), the A/B test, the log categories and the advertisement settings. The
// hub's template names it, so a missing or broken file leaves the game without a
// hub (one log line each) rather than with a hub that would store an empty A/B
// sample for good; a hub made without a record runs on these defaults (all off).
#pragma once
#include <string>
#include <vector>

#include "engine/core/Reflect.h"

namespace Tovrin::Vantro {

class TRConfig : public engine::Object {
  PR_OBJECT(TRConfig, engine::Object)
  static constexpr const char* VERSION = "1.44.0";
  // Log categories of `activeLogs`.
  static constexpr int LOG_RESOURCES = 1;
  static constexpr int LOG_REQUESTS = 2;
  static constexpr int LOG_ADS = 4;

  bool Vibration = false;
  bool SoundEffect = false;
  bool SoundMusic = false;
  int activeLogs = 0;

  // A/B sampling.
  int ABVersion = 1;  // unsigned in meaning; a negative value reads as 0
  std::vector<std::string> ABSamples;
  std::string ABForcedSample;
  bool ABDebugLog = true;

  // Advertisements.
  bool UseBanners = true;
  bool TransparentBannerBackground = false;
  float InterstitialInterval = 20.0f;  // seconds
  bool rewardedResetDelay = false;
  // Pacing on top of the interval, each off at 0: no interstitial before the
  // player has started this level (1-based), none in the first seconds of a
  // session, and none at a retry within these seconds of the last interstitial or
  // of the last retry (a player dying fast is not shown an ad at every attempt).
  int InterstitialFirstLevel = 0;
  float InterstitialSessionDelay = 0;  // seconds of the game in front since launch
  float InterstitialRetryGap = 0;      // seconds
  // The mediation key and the privacy page: the ads layer reads them (with their
  // environment overrides) through its own settings; they are declared here so the
  // one configuration file reads as a whole. The key is never logged.
  std::string SdkKey;
  std::string DataPrivacyUrl;
  std::string AndroidInterstitial;
  std::string AndroidRewarded;
  std::string AndroidBanner;
  std::string BidderAndroidAppID;
  std::string BidderAndroidInterstitial;
  std::string BidderAndroidRewarded;
  std::string BidderAndroidBanner;
  // Where the analytics batches are sent (http or https); empty: they wait on the
  // device, bounded. $PHONERUN_ANALYTICS_URL overrides it.
  std::string AnalyticsUrl;
  // How often what waits is sealed into a batch and sent, and the first wait after a
  // failed send (doubling from there up to five minutes), seconds.
  // $PHONERUN_ANALYTICS_FLUSH and $PHONERUN_ANALYTICS_RETRY override them.
  float AnalyticsFlushSeconds = 30;
  float AnalyticsRetrySeconds = 2;

  static void DeclareFields(engine::FieldBuilder<TRConfig>& f) {
    f.Field("Vibration", &TRConfig::Vibration)
        .Field("SoundEffect", &TRConfig::SoundEffect)
        .Field("SoundMusic", &TRConfig::SoundMusic)
        .Field("activeLogs", &TRConfig::activeLogs)
        .Field("ABVersion", &TRConfig::ABVersion)
        .Field("ABSamples", &TRConfig::ABSamples)
        .Field("ABForcedSample", &TRConfig::ABForcedSample)
        .Field("ABDebugLog", &TRConfig::ABDebugLog)
        .Field("UseBanners", &TRConfig::UseBanners)
        .Field("TransparentBannerBackground", &TRConfig::TransparentBannerBackground)
        .Field("InterstitialInterval", &TRConfig::InterstitialInterval)
        .Field("rewardedResetDelay", &TRConfig::rewardedResetDelay)
        .Field("InterstitialFirstLevel", &TRConfig::InterstitialFirstLevel)
        .Field("InterstitialSessionDelay", &TRConfig::InterstitialSessionDelay)
        .Field("InterstitialRetryGap", &TRConfig::InterstitialRetryGap)
        .Field("SdkKey", &TRConfig::SdkKey)
        .Field("DataPrivacyUrl", &TRConfig::DataPrivacyUrl)
        .Field("AndroidInterstitial", &TRConfig::AndroidInterstitial)
        .Field("AndroidRewarded", &TRConfig::AndroidRewarded)
        .Field("AndroidBanner", &TRConfig::AndroidBanner)
        .Field("BidderAndroidAppID", &TRConfig::BidderAndroidAppID)
        .Field("BidderAndroidInterstitial", &TRConfig::BidderAndroidInterstitial)
        .Field("BidderAndroidRewarded", &TRConfig::BidderAndroidRewarded)
        .Field("BidderAndroidBanner", &TRConfig::BidderAndroidBanner)
        .Field("AnalyticsUrl", &TRConfig::AnalyticsUrl)
        .Field("AnalyticsFlushSeconds", &TRConfig::AnalyticsFlushSeconds)
        .Field("AnalyticsRetrySeconds", &TRConfig::AnalyticsRetrySeconds);
  }

  // The platform's unique identifier of this install.
  static std::string deviceKey();
  unsigned abVersion() const { return ABVersion < 0 ? 0u : static_cast<unsigned>(ABVersion); }
};

}  // namespace Tovrin::Vantro
