// The ad settings of this build: the mediation SDK key, the ad unit and
// header-bidding identifiers, and the privacy-policy address. They are read from
// Resources/TRConfig.json, and each can be overridden from the environment (an
// empty value switches its unit off). None is a constant of the code, and the
// SDK key is never written to the log (Summary() says only whether it is set).
#pragma once
#include <string>
#include <string_view>

namespace engine {

struct AdSettings {
  std::string sdkKey;               // "SdkKey"                     $PHONERUN_ADS_SDK_KEY
  std::string dataPrivacyUrl;       // "DataPrivacyUrl"             $PHONERUN_DATA_PRIVACY_URL
  std::string interstitialAdUnit;   // "AndroidInterstitial"        $PHONERUN_ADS_INTERSTITIAL
  std::string rewardedAdUnit;       // "AndroidRewarded"            $PHONERUN_ADS_REWARDED
  std::string bannerAdUnit;         // "AndroidBanner"              $PHONERUN_ADS_BANNER
  std::string bidderAppId;          // "BidderAndroidAppID"         $PHONERUN_BIDDER_APP_ID
  std::string bidderInterstitial;   // "BidderAndroidInterstitial"  $PHONERUN_BIDDER_INTERSTITIAL
  std::string bidderRewarded;       // "BidderAndroidRewarded"      $PHONERUN_BIDDER_REWARDED
  std::string bidderBanner;         // "BidderAndroidBanner"        $PHONERUN_BIDDER_BANNER

  // TRConfig.json under the resources root, then the environment. A missing or
  // broken file gives one log line and leaves the environment's values alone.
  static AdSettings Load();
  // The same from JSON text (members that are absent keep their value; others
  // that are not text are reported and skipped).
  static AdSettings FromJson(std::string_view text, std::string_view what);
  void ApplyEnvironment();

  // One line for the log, with the key left out.
  std::string Summary() const;
};

}  // namespace engine
