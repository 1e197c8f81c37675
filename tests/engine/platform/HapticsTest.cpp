/*
 * Drives the shared Haptics object through Play and checks its two outputs: the record it keeps
 * and the pulses that reach a RumbleDevice. Without a device, plays are still recorded and counted
 * but marked as not felt. With one, a fake pad stamps the pulses with their arrival time and
 * appends them to a vector in the test, which is compared with Haptics::Pattern after the fixture
 * has stepped time.
 */
#include <gtest/gtest.h>

#include "engine/platform/Haptics.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace phonerun_test {
namespace {

struct FakeRumble : RumbleDevice {
  struct Pulse {
    float low, high;
    int ms;
    float at;
  };
  // Borrowed from the test, so the pulses stay readable after the device itself has been moved
  // into Haptics.
  std::vector<Pulse>* out;
  explicit FakeRumble(std::vector<Pulse>* o) : out(o) {}
  std::string_view name() const override { return "fake pad"; }
  bool Rumble(float low, float high, int ms) override {
    out->push_back({low, high, ms, Time::realtimeSinceStartup()});
    return true;
  }
};

using HapticsTest = EngineTest;

TEST_F(HapticsTest, EveryPresetIsRecordedWithoutADevice) {
  Haptics& h = Haptics::Get();
  for (int i = 0; i < kHapticPresetCount; ++i) h.Play(static_cast<HapticPreset>(i));
  h.Play(HapticPreset::Light);
  ASSERT_EQ(h.record().size(), static_cast<size_t>(kHapticPresetCount + 1));
  for (int i = 0; i < kHapticPresetCount; ++i) {
    EXPECT_EQ(h.record()[i].preset, static_cast<HapticPreset>(i));
    EXPECT_FALSE(h.record()[i].felt) << "headless: nothing to feel it on";
  }
  EXPECT_EQ(h.Count(HapticPreset::Light), 2u);
  EXPECT_EQ(h.Count(HapticPreset::Failure), 1u);
  EXPECT_EQ(h.device(), nullptr);
  EXPECT_STREQ(HapticPresetName(HapticPreset::Rigid), "rigid");
}

TEST_F(HapticsTest, RumbleDevicePlaysEachPresetsPulsesOnTime) {
  std::vector<FakeRumble::Pulse> pulses;
  Haptics& h = Haptics::Get();
  h.SetDevice(std::make_unique<FakeRumble>(&pulses));
  for (int i = 0; i < kHapticPresetCount; ++i) {
    const auto preset = static_cast<HapticPreset>(i);
    pulses.clear();
    const float start = Time::realtimeSinceStartup();
    h.Play(preset);
    // Later pulses of a pattern only arrive as time is stepped; one due after half a second would
    // be missed and fail the size check.
    StepSeconds(0.5f);
    const auto pattern = Haptics::Pattern(preset);
    ASSERT_EQ(pulses.size(), pattern.size()) << HapticPresetName(preset);
    for (size_t k = 0; k < pulses.size(); ++k) {
      EXPECT_FLOAT_EQ(pulses[k].low, pattern[k].low);
      EXPECT_EQ(pulses[k].ms, pattern[k].milliseconds);
      // Allows one 60 Hz frame plus rounding: a pulse due at 0.1 s may arrive as late as about
      // 0.1168 s.
      EXPECT_NEAR(pulses[k].at - start, pattern[k].start, 1.0f / 60.0f + 1e-4f) << HapticPresetName(preset) << " pulse " << k;
    }
    EXPECT_TRUE(h.record().back().felt);
  }
  // Stronger impacts drive the motors harder.
  EXPECT_GT(Haptics::Pattern(HapticPreset::Heavy)[0].low, Haptics::Pattern(HapticPreset::Medium)[0].low);
  EXPECT_GT(Haptics::Pattern(HapticPreset::Medium)[0].low, Haptics::Pattern(HapticPreset::Light)[0].low);
}

TEST_F(HapticsTest, RecordKeepsTheLatestPlays) {
  Haptics& h = Haptics::Get();
  // Ten Heavy plays, then kRecordSize Soft ones, push exactly the ten oldest entries out.
  for (size_t i = 0; i < Haptics::kRecordSize + 10; ++i) h.Play(i < 10 ? HapticPreset::Heavy : HapticPreset::Soft);
  EXPECT_EQ(h.record().size(), Haptics::kRecordSize);
  EXPECT_EQ(h.record().front().preset, HapticPreset::Soft);
  EXPECT_EQ(h.Count(HapticPreset::Heavy), 10u) << "counts cover every play";
  h.ClearRecord();
  EXPECT_TRUE(h.record().empty());
  EXPECT_EQ(h.Count(HapticPreset::Soft), 0u);
}

}  // namespace
}  // namespace phonerun_test
