/*
 * Fills the ad settings from a JSON file and then from environment variables, with one table tying
 * each JSON member and variable to the string field it sets. Load() finds and reads the file,
 * FromJson() copies the members that are text, and ApplyEnvironment() runs last, so the
 * environment wins. Problems with the file are not fatal: the fields concerned stay as they were
 * and the caller still gets a usable object. Summary() gives a log line that tells only whether
 * the SDK key is set.
 */
#include "engine/ads/AdSettings.h"

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/resources/Json.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {

struct Key {
  const char* json;
  const char* env;
  std::string AdSettings::*field;
};

// FromJson() and ApplyEnvironment() both walk this table, so a new setting needs a field and one
// row here; Summary() names its fields by hand.
constexpr Key kKeys[] = {
    {"SdkKey", "PHONERUN_ADS_SDK_KEY", &AdSettings::sdkKey},
    {"DataPrivacyUrl", "PHONERUN_DATA_PRIVACY_URL", &AdSettings::dataPrivacyUrl},
    {"AndroidInterstitial", "PHONERUN_ADS_INTERSTITIAL", &AdSettings::interstitialAdUnit},
    {"AndroidRewarded", "PHONERUN_ADS_REWARDED", &AdSettings::rewardedAdUnit},
    {"AndroidBanner", "PHONERUN_ADS_BANNER", &AdSettings::bannerAdUnit},
    {"BidderAndroidAppID", "PHONERUN_BIDDER_APP_ID", &AdSettings::bidderAppId},
    {"BidderAndroidInterstitial", "PHONERUN_BIDDER_INTERSTITIAL", &AdSettings::bidderInterstitial},
    {"BidderAndroidRewarded", "PHONERUN_BIDDER_REWARDED", &AdSettings::bidderRewarded},
    {"BidderAndroidBanner", "PHONERUN_BIDDER_BANNER", &AdSettings::bidderBanner},
};

}  // namespace

AdSettings AdSettings::FromJson(std::string_view text, std::string_view what) {
  AdSettings s;
  Json j;
  if (!ParseJsonBounded(text, j, what, "[Ads]")) return s;
  if (!j.is_object()) {
    Debug::LogError("[Ads] " + std::string(what) + ": the configuration is not a JSON object");
    return s;
  }
  for (const Key& k : kKeys) {
    auto it = j.find(k.json);
    if (it == j.end()) continue;
    if (!it->is_string()) {
      Debug::LogError("[Ads] " + std::string(what) + ": /" + k.json + " is not text; ignored");
      continue;
    }
    // The member pointer is read from k first and then applied to s, as .* binds more loosely than
    // the dot.
    s.*k.field = it->get<std::string>();
  }
  return s;
}

// An unset variable leaves the field alone, while one set to an empty string overwrites it with an
// empty value.
void AdSettings::ApplyEnvironment() {
  for (const Key& k : kKeys)
    if (const char* v = std::getenv(k.env)) this->*k.field = v;
}

AdSettings AdSettings::Load() {
  AdSettings s;
  const std::string path = Resources::Resolve("TRConfig", {".json"});
  std::string text;
  std::string why;
  if (path.empty()) Debug::LogWarning("[Ads] no Resources/TRConfig.json; ads use the environment only");
  else if (!ReadFileBounded(path, text, kMaxJsonBytes, &why))
    Debug::LogWarning("[Ads] " + path + ": " + why + "; ads use the environment only");
  else s = FromJson(text, path);
  // Reached on every path above, so a missing or unreadable file still leaves the environment in
  // force.
  s.ApplyEnvironment();
  return s;
}

std::string AdSettings::Summary() const {
  auto show = [](const std::string& v) { return v.empty() ? std::string("off") : v; };
  return "[Ads] SDK key " + std::string(sdkKey.empty() ? "missing" : "set") + ", interstitial " +
         show(interstitialAdUnit) + ", rewarded " + show(rewardedAdUnit) + ", banner " + show(bannerAdUnit) +
         ", bidder " + show(bidderAppId);
}

}  // namespace engine
