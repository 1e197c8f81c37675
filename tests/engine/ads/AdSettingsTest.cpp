/*
 * Checks how the ad settings are put together from the configuration file, from environment
 * variables that win over it, and from JSON text handed straight to the parser. Load covers the
 * first two and FromJson the third, while the fixture's log shows which problems were reported.
 * Key text must appear neither in the summary nor in the error for a broken file.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "AdsFixture.h"
#include "engine/ads/AdSettings.h"

using namespace engine;

namespace phonerun_test {
namespace {

TEST_F(AdsTest, SettingsComeFromTheConfigurationFile) {
  const AdSettings s = AdSettings::Load();
  EXPECT_EQ(s.sdkKey.size(), 86u);
  EXPECT_EQ(s.sdkKey.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_"),
            std::string::npos);
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // the prefix is there.
  EXPECT_EQ(s.dataPrivacyUrl.rfind("https://", 0), 0u);
  for (const std::string* id : {&s.interstitialAdUnit, &s.rewardedAdUnit, &s.bannerAdUnit, &s.bidderAppId,
                                &s.bidderInterstitial, &s.bidderRewarded, &s.bidderBanner})
    EXPECT_FALSE(id->empty());
  EXPECT_EQ(log.entries().size(), 0u);
  const std::string summary = s.Summary();
  EXPECT_EQ(summary.find(s.sdkKey), std::string::npos) << "the key stays out of the log line";
  EXPECT_NE(summary.find("SDK key set"), std::string::npos);
}

TEST_F(AdsTest, EnvironmentOverridesTheFile) {
  setenv("PHONERUN_ADS_SDK_KEY", kKey, 1);
  // Set but empty is not the same as unset: it replaces the file's id with nothing, while an unset
  // variable leaves the file's value.
  setenv("PHONERUN_ADS_BANNER", "", 1);  // empty: banners off
  setenv("PHONERUN_ADS_REWARDED", "env-rewarded", 1);
  const AdSettings s = AdSettings::Load();
  // The environment belongs to the whole process, so the variables go before any check; the
  // settings already hold their values.
  unsetenv("PHONERUN_ADS_SDK_KEY");
  unsetenv("PHONERUN_ADS_BANNER");
  unsetenv("PHONERUN_ADS_REWARDED");
  EXPECT_EQ(s.sdkKey, kKey);
  EXPECT_EQ(s.bannerAdUnit, "");
  EXPECT_EQ(s.rewardedAdUnit, "env-rewarded");
  EXPECT_FALSE(s.interstitialAdUnit.empty()) << "the rest still comes from the file";
  EXPECT_NE(s.Summary().find("banner off"), std::string::npos);
}

TEST_F(AdsTest, BadConfigurationIsReportedAndSkipped) {
  struct Case {
    const char* what;
    const char* json;
    const char* interstitial;
    size_t errors;
  };
  // A key the settings do not know costs no error; each bad text costs exactly one and leaves the
  // id empty.
  const Case cases[] = {
      {"good", R"({"AndroidInterstitial": "a", "SomethingElse": 3})", "a", 0},
      {"not text", R"({"AndroidInterstitial": 12, "AndroidRewarded": "r"})", "", 1},
      {"not an object", R"(["AndroidInterstitial"])", "", 1},
      {"broken", R"({"AndroidInterstitial": )", "", 1},
  };
  for (const Case& c : cases) {
    log.Clear();
    const AdSettings s = AdSettings::FromJson(c.json, c.what);
    EXPECT_EQ(s.interstitialAdUnit, c.interstitial) << c.what;
    EXPECT_EQ(log.Count(LogLevel::Error), c.errors) << c.what;
  }
  // A broken file says where it broke, never what it holds: a tab inside the key.
  log.Clear();
  // JSON forbids a raw tab inside a string, so parsing fails in the middle of the key. The text on
  // both sides of the tab is then looked for in the log.
  const AdSettings s = AdSettings::FromJson("{\"SdkKey\": \"secret-\tkey-value\"}", "tabbed");
  EXPECT_TRUE(s.sdkKey.empty());
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_EQ(log.CountContaining("secret"), 0u);
  EXPECT_EQ(log.CountContaining("key-value"), 0u);
}

}  // namespace
}  // namespace phonerun_test
