// Audio tests run on the recording device (what was played, with which volume and
// pitch, on which voice) unless a test opens OpenAL's loopback device itself.
#pragma once
#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/VirtualAudioBackend.h"
#include "support/EngineFixture.h"

namespace phonerun_test {

class AudioTest : public EngineTest {
 protected:
  void SetUp() override {
    engine::AudioSystem::SetBackendFactory([] { return std::make_unique<engine::RecordingAudioBackend>(); });
    EngineTest::SetUp();
  }
  void TearDown() override {
    EngineTest::TearDown();
    engine::AudioSystem::SetBackendFactory(nullptr);
  }

  engine::RecordingAudioBackend& device() {
    return *engine::AudioSystem::Get().backendAs<engine::RecordingAudioBackend>();
  }

  // A mono sine of `seconds` at `hz`, amplitude `amp` of full scale.
  static std::unique_ptr<engine::AudioClip> Tone(const char* name, float seconds, float hz = 440.0f, float amp = 0.5f,
                                                 int rate = 22050) {
    std::vector<int16_t> pcm(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < pcm.size(); ++i)
      pcm[i] = static_cast<int16_t>(std::lround(amp * 32767.0 * std::sin(2.0 * M_PI * hz * i / rate)));
    return engine::AudioClip::Create(name, 1, rate, std::move(pcm));
  }

  engine::AudioSource* Source(const char* name = "Speaker") {
    auto* s = MakeWith<engine::AudioSource>(name);
    s->playOnAwake = false;
    return s;
  }
};

}  // namespace phonerun_test
