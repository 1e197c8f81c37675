/*
 * Simulates playback by arithmetic: Start stores a clip's length and mix in a voice slot, Advance
 * moves that slot's clock, and the queries read it back. The recording variant keeps its own logs
 * and then relies on the silent one for all voice state. Its Stop and SetPaused log before they
 * forward, because the test for a real change reads the state that the forwarded call overwrites.
 */
#include "engine/audio/VirtualAudioBackend.h"

#include <cmath>

#include "engine/audio/AudioClip.h"

namespace engine {

// A count of zero or less still gives one voice, and no negative number reaches the cast.
SilentAudioBackend::SilentAudioBackend(int voices) : _voices(static_cast<size_t>(voices > 0 ? voices : 1)) {}

void SilentAudioBackend::Start(int voice, const PlayInfo& info, const VoiceMix& mix) {
  if (!Valid(voice)) return;
  Voice& v = _voices[voice];
  // A voice without a clip, or with one of zero length, stays inactive, so Advance never divides
  // by a zero length in fmod.
  v.active = info.clip && info.clip->length() > 0;
  v.paused = false;
  v.length = info.clip ? info.clip->length() : 0;
  v.time = 0;
  v.mix = mix;
}

void SilentAudioBackend::Stop(int voice) {
  if (!Valid(voice)) return;
  _voices[voice].active = false;
  _voices[voice].paused = false;
}

void SilentAudioBackend::SetPaused(int voice, bool paused) {
  if (Valid(voice) && _voices[voice].active) _voices[voice].paused = paused;
}

void SilentAudioBackend::SetMix(int voice, const VoiceMix& mix) {
  if (Valid(voice)) _voices[voice].mix = mix;
}

bool SilentAudioBackend::IsActive(int voice) const { return Valid(voice) && _voices[voice].active; }

float SilentAudioBackend::Time(int voice) const { return Valid(voice) && _voices[voice].active ? _voices[voice].time : 0; }

void SilentAudioBackend::Advance(float dt) {
  if (_devicePaused || dt <= 0) return;
  for (Voice& v : _voices) {
    if (!v.active || v.paused) continue;
    v.time += dt * v.mix.pitch;
    if (v.time < v.length) continue;
    // The overshoot carries into the next round: length 2 and time 2.3 give 0.3, and a step longer
    // than the clip still lands inside it.
    if (v.mix.loop) v.time = std::fmod(v.time, v.length);
    else v.active = false;
  }
}

int SilentAudioBackend::ActiveVoices() const {
  int n = 0;
  for (const Voice& v : _voices) n += v.active;
  return n;
}

void RecordingAudioBackend::Start(int voice, const PlayInfo& info, const VoiceMix& mix) {
  SilentAudioBackend::Start(voice, info, mix);
  _plays.push_back({info.clip ? info.clip->name : std::string(), std::string(info.source), info.volume, info.pitch,
                    info.loop, info.oneShot, info.spatialBlend, info.maxDistance, info.worldPosition, voice});
}

void RecordingAudioBackend::Stop(int voice) {
  if (IsActive(voice)) _events.push_back({Action::Stop, voice});
  SilentAudioBackend::Stop(voice);
}

void RecordingAudioBackend::SetPaused(int voice, bool paused) {
  if (IsActive(voice) && IsPaused(voice) != paused) _events.push_back({paused ? Action::Pause : Action::UnPause, voice});
  SilentAudioBackend::SetPaused(voice, paused);
}

size_t RecordingAudioBackend::CountPlays(std::string_view clip) const {
  size_t n = 0;
  for (const Play& p : _plays) n += p.clip == clip;
  return n;
}

}  // namespace engine
