/*
 * Plays a source's clips by asking the audio system for voices and giving them back. The source
 * keeps only the index of its main voice, a count of the voices it holds and one pause flag for
 * all of them; one-shots are found through the owner recorded in the system's slots. The system
 * writes the count and may clear the index, so both can change outside these methods. Paths that
 * merely release or query use Find(), so they never create an audio system.
 */
#include "engine/audio/AudioSource.h"

#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

PR_REGISTER(AudioSource)

AudioSource::~AudioSource() {
  // Slots point at their source by raw pointer, so any still held must be released before this
  // object goes.
  if (_voiceCount > 0)
    if (AudioSystem* a = AudioSystem::Find()) a->ReleaseAll(*this);
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Debug::LogWarning("[Audio] cannot play a disabled audio source on \"" +
                      (gameObject() ? gameObject()->name : std::string()) + "\"");
    return;
  }
  AudioClip* c = clip.get();
  if (!c) {
    Debug::LogWarning("[Audio] audio source on \"" + (gameObject() ? gameObject()->name : std::string()) +
                      "\" has no clip to play");
    return;
  }
  AudioSystem& audio = AudioSystem::Get();
  // A restart gives the old main voice back first, so the clip never overlaps itself; one-shots
  // keep playing.
  if (_mainVoice >= 0) audio.StopVoice(_mainVoice);
  _paused = false;
  // One-shots paused along with the old main voice resume too. With _paused already false, a later
  // UnPause() would return early and leave them stuck.
  audio.SetSourcePaused(*this, false);
  // This is -1 when no voice could be had, and the source then reads as not playing.
  _mainVoice = audio.StartVoice(*this, *c, false, 1.0f);
}

void AudioSource::PlayOneShot(AudioClip* oneShotClip, float volumeScale) {
  if (!oneShotClip) {
    Debug::LogWarning("[Audio] PlayOneShot without a clip on \"" + (gameObject() ? gameObject()->name : std::string()) +
                      "\"");
    return;
  }
  if (!isActiveAndEnabled()) {
    Debug::LogWarning("[Audio] cannot play a disabled audio source on \"" +
                      (gameObject() ? gameObject()->name : std::string()) + "\"");
    return;
  }
  // A negative scale becomes 0, which still takes a voice but plays silently.
  AudioSystem::Get().StartVoice(*this, *oneShotClip, true, volumeScale < 0 ? 0 : volumeScale);
}

void AudioSource::Stop() {
  // Cleared before the early return because Pause() sets the flag even when no voice is held.
  _paused = false;
  if (_voiceCount == 0) return;
  if (AudioSystem* a = AudioSystem::Find()) a->ReleaseAll(*this);
}

void AudioSource::Pause() {
  if (_paused) return;
  _paused = true;
  if (_voiceCount > 0)
    if (AudioSystem* a = AudioSystem::Find()) a->SetSourcePaused(*this, true);
}

void AudioSource::UnPause() {
  if (!_paused) return;
  _paused = false;
  if (_voiceCount > 0)
    if (AudioSystem* a = AudioSystem::Find()) a->SetSourcePaused(*this, false);
}

bool AudioSource::isPlaying() const {
  if (_mainVoice < 0 || _paused) return false;
  AudioSystem* a = AudioSystem::Find();
  // The index outlives the end of the clip until the system's next run frees the voice, so the
  // device is asked.
  return a && a->backend().IsActive(_mainVoice);
}

bool AudioSource::isSounding() const {
  if (_voiceCount == 0) return false;
  AudioSystem* a = AudioSystem::Find();
  if (!a) return false;
  for (size_t i = 0; i < a->_slots.size(); ++i)
    if (a->_slots[i].owner == this && a->backend().IsActive(static_cast<int>(i))) return true;
  return false;
}

float AudioSource::time() const {
  AudioSystem* a = AudioSystem::Find();
  return a && _mainVoice >= 0 ? a->backend().Time(_mainVoice) : 0.0f;
}

float AudioSource::RolloffGain(float distance) const {
  const float maxD = maxDistance > 0 ? maxDistance : 0.0001f;
  // Both distances are kept above zero for the divisions below, and minD is capped at maxD because
  // std::clamp needs ordered bounds.
  const float minD = std::min(minDistance > 0 ? minDistance : 0.0001f, maxD);
  switch (rolloffMode) {
    // With 1 m and 500 m, a distance of 4 m gives 0.25, and from 500 m on the gain stays at 0.002
    // rather than reaching zero.
    case AudioRolloffMode::Logarithmic:
      // Inverse distance from minDistance on, held where it reaches maxDistance.
      return minD / std::clamp(distance, minD, maxD);
    case AudioRolloffMode::Linear:
      // No span is left to interpolate over, so the gain is a step at minD.
      if (maxD <= minD) return distance <= minD ? 1.0f : 0.0f;
      // With 2 m and 10 m, a distance of 4 m gives 1 - 0.25 = 0.75.
      return 1.0f - Mathf::InverseLerp(minD, maxD, distance);
    case AudioRolloffMode::Custom: {
      if (customRolloff.empty()) return 1.0f;
      const float x = Mathf::Clamp01(distance / maxD);
      if (x <= customRolloff.front().time) return Mathf::Clamp01(customRolloff.front().value);
      // Expects keys sorted by time: the first key at or beyond x closes the segment. Keys (0, 1)
      // and (0.5, 0.2) with x = 0.25 give t = 0.5 and a gain of 0.6.
      for (size_t i = 1; i < customRolloff.size(); ++i) {
        const RolloffKey& a = customRolloff[i - 1];
        const RolloffKey& b = customRolloff[i];
        if (x <= b.time) {
          const float t = b.time > a.time ? (x - a.time) / (b.time - a.time) : 1.0f;
          return Mathf::Clamp01(Mathf::LerpUnclamped(a.value, b.value, t));
        }
      }
      return Mathf::Clamp01(customRolloff.back().value);
    }
  }
  return 1.0f;
}

}  // namespace engine
