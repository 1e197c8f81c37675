// AudioSource: plays clips from its object's position. Play() runs the source's
// own clip (looping if asked) on its main voice; PlayOneShot() starts an extra
// voice that overlaps whatever already plays; Pause/UnPause/Stop act on both.
// Volume, pitch, loop and the 3D settings are read every frame by the audio
// system, so a change reaches what is already playing at the end of the frame.
#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace engine {

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1, Custom = 2 };
template <>
struct EnumNames<AudioRolloffMode> {
  static constexpr const char* names[] = {"Logarithmic", "Linear", "Custom"};
};

// One key of the custom roll-off curve: distance as a fraction of maxDistance
// (0..1) → gain (0..1); between keys the curve is linear, past the ends flat.
struct RolloffKey {
  float time = 0;
  float value = 1;
  static void DeclareFields(FieldBuilder<RolloffKey>& f) { f.Field("time", &RolloffKey::time).Field("value", &RolloffKey::value); }
};

class AudioSource : public Behaviour {
  PR_OBJECT(AudioSource, Behaviour)
  AudioSource() = default;
  ~AudioSource() override;

  Ref<AudioClip> clip;
  float volume = 1.0f;  // 0..1
  float pitch = 1.0f;   // playback speed, > 0
  bool loop = false;
  bool mute = false;
  bool playOnAwake = true;
  float spatialBlend = 0.0f;  // 0 = flat 2D, 1 = fully placed in 3D
  float minDistance = 1.0f;    // metres from the listener within which the gain is full
  float maxDistance = 500.0f;  // metres from the listener where the roll-off ends
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
  std::vector<RolloffKey> customRolloff{{0.0f, 1.0f}, {1.0f, 0.0f}};

  static void DeclareFields(FieldBuilder<AudioSource>& f) {
    f.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("mute", &AudioSource::mute)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance)
        .Field("rolloffMode", &AudioSource::rolloffMode)
        .Field("customRolloff", &AudioSource::customRolloff);
  }

  void Play();
  // `volumeScale` multiplies the source's volume (no unit).
  void PlayOneShot(AudioClip* oneShotClip, float volumeScale = 1.0f);
  void Stop();
  void Pause();
  void UnPause();
  // The main clip is playing (not paused, not finished). One-shots do not count.
  bool isPlaying() const;
  // Any voice of this source (main or one-shot) still sounding or paused.
  bool isSounding() const;
  bool isPaused() const { return _paused; }
  // Playback position of the main clip in seconds.
  float time() const;

  // Gain 0..1 of the roll-off at `distance` metres from the listener (before volume and blend).
  float RolloffGain(float distance) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioSystem;
  int _mainVoice = -1;
  int _voiceCount = 0;  // voices (main and one-shots) this source holds
  bool _paused = false;
};

}  // namespace engine
