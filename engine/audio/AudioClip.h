// AudioClip: a sound held in memory as 16-bit PCM, mono or stereo, loaded from a
// RIFF/WAVE file (".wav" resources under Sounds/) or made in code. The playback
// devices upload it on first play; the clip itself never talks to a device.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Reflect.h"

namespace engine {

class AudioClip : public Object {
  PR_OBJECT(AudioClip, Object)
  AudioClip() = default;

  // A clip from interleaved samples (frames × channels values). Null, with one log
  // line, for a channel count other than 1 or 2 or a rate outside 1..192000 Hz.
  static std::unique_ptr<AudioClip> Create(std::string_view name, int channels, int frequency,
                                           std::vector<int16_t> interleaved);
  // Reads a 16-bit PCM WAVE file. Null, with one line naming the file and the
  // reason, when it cannot be read or is in another format.
  static std::unique_ptr<AudioClip> LoadWav(const std::string& path);
  // The same from bytes already in memory; `what` names the source in the log line.
  static std::unique_ptr<AudioClip> ParseWav(std::string_view bytes, std::string_view what, std::string_view name);
  // Bytes of a sound file: about six minutes of 44.1 kHz stereo.
  static constexpr size_t kMaxWavBytes = 64u << 20;

  int channels() const { return _channels; }
  // Sample frames per second (hertz).
  int frequency() const { return _frequency; }
  // Sample frames (one value per channel each).
  int samples() const { return static_cast<int>(_data.size() / (_channels > 0 ? _channels : 1)); }
  // Seconds.
  float length() const { return _frequency > 0 ? static_cast<float>(samples()) / static_cast<float>(_frequency) : 0.0f; }
  const std::vector<int16_t>& data() const { return _data; }

 private:
  int _channels = 1;
  int _frequency = 44100;
  std::vector<int16_t> _data;
};

}  // namespace engine
