// The real OpenAL path (through the loopback device, which mixes exactly and needs
// no sound card) and the fall-back to silence when no device opens.
#include <gtest/gtest.h>

#include <cstdlib>

#include "AudioFixture.h"
#include "engine/audio/OpenAlBackend.h"

using namespace engine;

namespace phonerun_test {
namespace {

constexpr int kRate = 44100;

// Rising zero crossings per second of the left channel, and its peak.
void Measure(const std::vector<float>& stereo, float& hz, float& peak) {
  int crossings = 0;
  peak = 0;
  const size_t frames = stereo.size() / 2;
  for (size_t i = 1; i < frames; ++i) {
    if (stereo[2 * (i - 1)] < 0 && stereo[2 * i] >= 0) ++crossings;
    peak = std::max(peak, std::fabs(stereo[2 * i]));
  }
  hz = crossings * static_cast<float>(kRate) / static_cast<float>(frames);
}

TEST_F(AudioTest, PitchAndVolumeReachOpenAl) {
  AudioSystem::SetBackendFactory([] {
    std::string error;
    std::unique_ptr<AudioBackend> b = OpenAlBackend::OpenLoopback(kRate, error);
    return b;
  });
  engine.reset();
  engine = std::make_unique<Engine>();
  auto* al = AudioSystem::Get().backendAs<OpenAlBackend>();
  if (!al) GTEST_SKIP() << "this OpenAL has no loopback device";

  auto tone = Tone("A440", 1.0f, 440.0f, 0.8f, kRate);
  AudioSource* src = Source();
  src->clip = tone.get();
  struct Case {
    float pitch, volume, hz;
  };
  float fullScalePeak = 0;
  for (const Case& c : {Case{1.0f, 1.0f, 440.0f}, Case{1.5f, 0.5f, 660.0f}, Case{0.5f, 0.25f, 220.0f}}) {
    src->pitch = c.pitch;
    src->volume = c.volume;
    src->Play();
    std::vector<float> out(2 * kRate / 4);
    al->Render(out.data(), kRate / 8);  // let the start ramp settle
    al->Render(out.data(), kRate / 4);
    float hz = 0, peak = 0;
    Measure(out, hz, peak);
    EXPECT_NEAR(hz, c.hz, 8.0f) << "pitch " << c.pitch;
    // A centred source reaches each channel through OpenAL's panning law; what
    // must hold is that gain scales linearly with the volume.
    if (fullScalePeak == 0) fullScalePeak = peak / c.volume;
    EXPECT_NEAR(peak, fullScalePeak * c.volume, 0.01f) << "volume " << c.volume;
  }
  EXPECT_GT(fullScalePeak, 0.4f);

  src->Pause();
  std::vector<float> out(2 * 1024);
  al->Render(out.data(), 1024);  // the fade-out of the pause
  al->Render(out.data(), 1024);
  float hz = 0, peak = 0;
  Measure(out, hz, peak);
  EXPECT_LT(peak, 1e-3f) << "a paused source is silent";
}

TEST_F(AudioTest, NoSoundDeviceFallsBackToSilenceWithOneLine) {
  AudioSystem::SetBackendFactory(nullptr);
  setenv("PHONERUN_AUDIO_DEVICE", "no such sound card", 1);
  engine.reset();
  log.Clear();
  engine = std::make_unique<Engine>();
  AudioSystem& audio = AudioSystem::Get();
  unsetenv("PHONERUN_AUDIO_DEVICE");

  EXPECT_EQ(audio.backend().name(), "silent");
  EXPECT_EQ(log.CountContaining("[Audio]"), 1u);
  EXPECT_EQ(log.CountContaining("no such sound card"), 1u);

  // The game carries on: sources keep time as if they sounded.
  auto clip = Tone("GateTaken", 0.5f);
  AudioSource* src = Source();
  src->clip = clip.get();
  src->Play();
  EXPECT_TRUE(src->isPlaying());
  StepSeconds(0.6f);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(log.CountContaining("[Audio]"), 1u);
}

}  // namespace
}  // namespace phonerun_test
