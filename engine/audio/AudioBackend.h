// The playback device behind the audio system: a fixed set of voices, each
// playing one clip at a time with a gain, a pitch and a position relative to the
// listener. Three devices exist: OpenAL (a sound card, or OpenAL's loopback for
// exact tests), a silent one that keeps time like a real device, and a recording
// one that also lists every play, for tests.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class AudioClip;

// What a voice hears, already mixed by the audio system: final gain (volume,
// roll-off, mute), pitch, loop, and the position relative to the listener in
// listener axes (x right, y up, z forward), scaled down by the spatial blend.
struct VoiceMix {
  float gain = 1.0f;          // linear, 0..1
  float pitch = 1.0f;         // playback speed (1 = as recorded)
  bool loop = false;
  Vector3 position{0, 0, 0};  // metres
  bool operator==(const VoiceMix&) const = default;
};

// The request behind a voice's start, as the source made it.
struct PlayInfo {
  const AudioClip* clip = nullptr;
  std::string_view source;  // the source's object name
  float volume = 1.0f;      // source volume × one-shot scale, before roll-off
  float pitch = 1.0f;  // playback speed
  bool loop = false;
  bool oneShot = false;
  float spatialBlend = 0.0f;
  float maxDistance = 500.0f;      // metres
  Vector3 worldPosition{0, 0, 0};  // metres
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual std::string_view name() const = 0;
  // Voices are numbered 0 .. voiceCount() - 1.
  virtual int voiceCount() const = 0;
  virtual void Start(int voice, const PlayInfo& info, const VoiceMix& mix) = 0;
  virtual void Stop(int voice) = 0;
  virtual void SetPaused(int voice, bool paused) = 0;
  virtual void SetMix(int voice, const VoiceMix& mix) = 0;
  // Started and not yet at its end (a paused voice still counts).
  virtual bool IsActive(int voice) const = 0;
  // Playback position in seconds of clip time.
  virtual float Time(int voice) const = 0;
  // Once per frame with the frame's real time, in seconds.
  virtual void Advance(float /*unscaledDt*/) {}
  // The whole device stops while the application is in the background.
  virtual void SetDevicePaused(bool /*paused*/) {}
};

}  // namespace engine
