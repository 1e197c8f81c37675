// The OpenAL Soft device: a sound card (or the device named in
// $PHONERUN_AUDIO_DEVICE), or OpenAL's loopback device, which has no backend and
// mixes only when asked, so tests can read exact samples. Clips are uploaded to
// OpenAL buffers on first play and kept until the device closes (or their clip is
// gone and no voice uses them).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Object.h"

namespace engine {

class OpenAlBackend : public AudioBackend {
 public:
  ~OpenAlBackend() override;

  // The named device, or the system's default for "". Null when it cannot be
  // opened; `error` then says why.
  static std::unique_ptr<OpenAlBackend> OpenDevice(const std::string& deviceName, std::string& error);
#ifdef __EMSCRIPTEN__
  // A page's device: silent (keeping time) until the player's first touch, then the
  // browser's OpenAL, on which the looping voices still playing start again.
  static std::unique_ptr<AudioBackend> OpenOnFirstTouch();
#endif
  // The loopback device: stereo float samples at `frequency` frames per second, mixed by Render.
  static std::unique_ptr<OpenAlBackend> OpenLoopback(int frequency, std::string& error);

  std::string_view name() const override { return _name; }
  int voiceCount() const override { return static_cast<int>(_sources.size()); }
  void Start(int voice, const PlayInfo& info, const VoiceMix& mix) override;
  void Stop(int voice) override;
  void SetPaused(int voice, bool paused) override;
  void SetMix(int voice, const VoiceMix& mix) override;
  bool IsActive(int voice) const override;
  float Time(int voice) const override;
  void SetDevicePaused(bool paused) override;

  // Loopback only: mixes `frames` stereo frames into `out` (2 × frames floats).
  bool Render(float* out, int frames);

 private:
  OpenAlBackend() = default;
  bool Init(void* device, bool loopback, int frequency, std::string& error);
  unsigned BufferFor(const AudioClip& clip);
  void SweepBuffers();

  struct Buffer {
    RefBase clip;
    unsigned id;
  };
  void* _device = nullptr;   // ALCdevice
  void* _context = nullptr;  // ALCcontext
  bool _loopback = false;
  std::string _name;
  std::vector<unsigned> _sources;
  std::vector<uint8_t> _paused;
  std::unordered_map<uint64_t, Buffer> _buffers;
  void* _renderSamples = nullptr;  // alcRenderSamplesSOFT
  void* _pauseDevice = nullptr;    // alcDevicePauseSOFT
  void* _resumeDevice = nullptr;   // alcDeviceResumeSOFT
};

}  // namespace engine
