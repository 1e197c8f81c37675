// Devices without a sound card: SilentAudioBackend keeps each voice's clock the way
// a real device would (clip time advances by real time × pitch, a clip ends or
// loops), so game code sees the same isPlaying and time as with sound;
// RecordingAudioBackend also lists every play and pause, which tests read.
#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class SilentAudioBackend : public AudioBackend {
 public:
  explicit SilentAudioBackend(int voices = 64);
  std::string_view name() const override { return "silent"; }
  int voiceCount() const override { return static_cast<int>(_voices.size()); }
  void Start(int voice, const PlayInfo& info, const VoiceMix& mix) override;
  void Stop(int voice) override;
  void SetPaused(int voice, bool paused) override;
  void SetMix(int voice, const VoiceMix& mix) override;
  bool IsActive(int voice) const override;
  float Time(int voice) const override;
  void Advance(float unscaledDt) override;
  void SetDevicePaused(bool paused) override { _devicePaused = paused; }

  // What a voice is doing now (tests).
  bool IsPaused(int voice) const { return Valid(voice) && _voices[voice].paused; }
  const VoiceMix& MixOf(int voice) const { return _voices[voice].mix; }
  int ActiveVoices() const;

 protected:
  struct Voice {
    bool active = false;
    bool paused = false;
    float length = 0;  // seconds of clip time
    float time = 0;    // seconds of clip time played
    VoiceMix mix;
  };
  bool Valid(int v) const { return v >= 0 && v < static_cast<int>(_voices.size()); }
  std::vector<Voice> _voices;
  bool _devicePaused = false;
};

class RecordingAudioBackend : public SilentAudioBackend {
 public:
  struct Play {
    std::string clip;
    std::string source;
    float volume;
    float pitch;
    bool loop;
    bool oneShot;
    float spatialBlend;
    float maxDistance;      // metres
    Vector3 worldPosition;  // metres
    int voice;
  };
  enum class Action { Pause, UnPause, Stop };
  struct Event {
    Action action;
    int voice;
  };

  std::string_view name() const override { return "recording"; }
  void Start(int voice, const PlayInfo& info, const VoiceMix& mix) override;
  void Stop(int voice) override;
  void SetPaused(int voice, bool paused) override;

  const std::vector<Play>& plays() const { return _plays; }
  const std::vector<Event>& events() const { return _events; }
  size_t CountPlays(std::string_view clip) const;
  void Clear() {
    _plays.clear();
    _events.clear();
  }

 private:
  std::vector<Play> _plays;
  std::vector<Event> _events;
};

}  // namespace engine
