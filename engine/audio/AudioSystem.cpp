/*
 * Shares a fixed pool of backend voices among the audio sources and keeps each sounding voice's
 * mix current. A slot's index is its voice number, and a slot with no owner is free. StartVoice
 * claims a slot, computes the first mix and starts the device voice; Run then frees finished
 * voices once per frame and sends on mixes that changed. Slots and sources record each other, so
 * an owner's _voiceCount and _mainVoice must change together with its slot, which StopVoice takes
 * care of. Mixes depend on the cached listener pose, so UpdateListener has to run before MixFor.
 */
#include "engine/audio/AudioSystem.h"

#include <cstdlib>
#include <cstring>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/audio/VirtualAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
// A function-local static, so a factory can be set before any AudioSystem exists.
AudioSystem::BackendFactory& Factory() {
  static AudioSystem::BackendFactory f;
  return f;
}
}  // namespace

void AudioSystem::SetBackendFactory(BackendFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<AudioBackend> AudioSystem::OpenDefaultBackend() {
  const char* mode = std::getenv("PHONERUN_AUDIO");
  if (mode && std::strcmp(mode, "off") == 0) return std::make_unique<SilentAudioBackend>();
#ifdef __EMSCRIPTEN__
  return OpenAlBackend::OpenOnFirstTouch();
#else
  const char* name = std::getenv("PHONERUN_AUDIO_DEVICE");
  std::string error;
  if (auto al = OpenAlBackend::OpenDevice(name ? name : "", error)) return al;
  Debug::LogWarning("[Audio] " + error + "; the game plays without sound");
  return std::make_unique<SilentAudioBackend>();
#endif
}

AudioSystem::AudioSystem(Engine& engine) : _engine(engine) {
  if (Factory()) _backend = Factory()();
  // Also covers a factory that returns null, so _backend is set before its voices are counted.
  if (!_backend) _backend = OpenDefaultBackend();
  _slots.resize(static_cast<size_t>(_backend->voiceCount()));
  _listeners.reserve(4);
  _engine.AddSystem(Phase::AfterLateUpdate, this, 100);
  _pauseToken = _engine.onPause.AddListener([this](bool paused) { _backend->SetDevicePaused(paused); });
}

AudioSystem::~AudioSystem() {
  // The listener's lambda captures this, so it must be gone before the system is.
  _engine.onPause.RemoveListener(_pauseToken);
  _engine.RemoveSystem(this);
  // Sources that outlive the service (dormant ones never hold voices) forget theirs.
  for (Slot& s : _slots)
    if (s.owner) {
      s.owner->_mainVoice = -1;
      s.owner->_voiceCount = 0;
      s.owner = nullptr;
    }
}

int AudioSystem::busyVoices() const {
  int n = 0;
  for (const Slot& s : _slots) n += s.owner != nullptr;
  return n;
}

// Returns the voice number, or -1 if nothing could be freed. It leaves _mainVoice untouched, even
// for a main clip.
int AudioSystem::StartVoice(AudioSource& src, const AudioClip& clip, bool oneShot, float volumeScale) {
  int voice = -1;
  for (size_t i = 0; i < _slots.size() && voice < 0; ++i)
    if (!_slots[i].owner) voice = static_cast<int>(i);
  if (voice < 0) {
    // Every voice busy: the oldest one-shot gives way (a looping main voice never does).
    uint64_t oldest = UINT64_MAX;
    // Freed slots keep their old oneShot flag, so this search is valid only because every slot is
    // owned here. With one-shot serials 7, 4 and 9, the voice with 4 is taken.
    for (size_t i = 0; i < _slots.size(); ++i)
      if (_slots[i].oneShot && _slots[i].serial < oldest) {
        oldest = _slots[i].serial;
        voice = static_cast<int>(i);
      }
    if (voice < 0) {
      // Only the first dropped sound is logged; later ones are just counted.
      if (_dropped++ == 0) Debug::LogWarning("[Audio] every voice is busy; sound \"" + clip.name + "\" not played");
      return -1;
    }
    StopVoice(voice);
  }
  Slot& slot = _slots[voice];
  slot.owner = &src;
  slot.oneShot = oneShot;
  slot.volumeScale = volumeScale;
  slot.serial = ++_serial;
  ++src._voiceCount;
  // The listener may have moved since the last Run, and the first mix should use its present pose.
  UpdateListener();
  slot.mix = MixFor(src, slot);
  if (oneShot) slot.mix.loop = false;

  PlayInfo info;
  info.clip = &clip;
  info.source = src.gameObject() ? std::string_view(src.gameObject()->name) : std::string_view();
  info.volume = src.volume * volumeScale;
  info.pitch = src.pitch;
  info.loop = !oneShot && src.loop;
  info.oneShot = oneShot;
  info.spatialBlend = src.spatialBlend;
  info.maxDistance = src.maxDistance;
  info.worldPosition = src.transform() ? src.transform()->position() : Vector3{0, 0, 0};
  _backend->Start(voice, info, slot.mix);
  return voice;
}

void AudioSystem::StopVoice(int voice) {
  if (voice < 0 || voice >= static_cast<int>(_slots.size())) return;
  Slot& slot = _slots[voice];
  if (slot.owner) {
    if (slot.owner->_mainVoice == voice) slot.owner->_mainVoice = -1;
    --slot.owner->_voiceCount;
  }
  slot.owner = nullptr;
  _backend->Stop(voice);
}

void AudioSystem::ReleaseAll(AudioSource& src) {
  // StopVoice lowers _voiceCount, which ends the loop once the last voice is released.
  for (size_t i = 0; i < _slots.size() && src._voiceCount > 0; ++i)
    if (_slots[i].owner == &src) StopVoice(static_cast<int>(i));
  src._mainVoice = -1;
  src._voiceCount = 0;
}

void AudioSystem::SetSourcePaused(AudioSource& src, bool paused) {
  for (size_t i = 0; i < _slots.size(); ++i)
    if (_slots[i].owner == &src) _backend->SetPaused(static_cast<int>(i), paused);
}

VoiceMix AudioSystem::MixFor(const AudioSource& src, const Slot& slot) const {
  VoiceMix m;
  m.pitch = src.pitch;
  m.loop = !slot.oneShot && src.loop;
  const float blend = Mathf::Clamp01(src.spatialBlend);
  float attenuation = 1.0f;
  if (blend > 0.0f && src.transform()) {
    const Vector3 rel = _listenerInvRot * (src.transform()->position() - _listenerPos);
    // Roll-off uses the full distance, while the position is scaled by the blend: 4 m away at
    // blend 0.5 is attenuated for 4 m but placed at 2 m.
    attenuation = src.RolloffGain(glm::length(rel));
    m.position = rel * blend;
  }
  const float volume = Mathf::Clamp01(src.volume * slot.volumeScale);
  // With volume 0.8, scale 0.5, blend 0.5 and attenuation 0.2, the gain is 0.4 × 0.6 = 0.24.
  m.gain = src.mute ? 0.0f : volume * Mathf::LerpUnclamped(1.0f, attenuation, blend);
  return m;
}

// Removing first prevents duplicates and moves a re-enabled listener to the back, the one that
// hears. Disabling an absent listener does nothing, so OnDisable followed by the destructor is
// harmless.
void AudioSystem::SetListener(AudioListener* l, bool enabled) {
  for (auto it = _listeners.begin(); it != _listeners.end(); ++it)
    if (*it == l) {
      _listeners.erase(it);
      break;
    }
  if (enabled) _listeners.push_back(l);
}

void AudioSystem::UpdateListener() {
  if (_listeners.empty() || !_listeners.back()->transform()) {
    _listenerPos = Vector3{0, 0, 0};
    _listenerInvRot = Quaternion{1, 0, 0, 0};
    return;
  }
  const Transform* t = _listeners.back()->transform();
  _listenerPos = t->position();
  // The inverse turns world offsets into listener axes.
  _listenerInvRot = glm::inverse(t->rotation());
}

void AudioSystem::Run(Phase) {
  UpdateListener();
  for (size_t i = 0; i < _slots.size(); ++i) {
    Slot& slot = _slots[i];
    if (!slot.owner) continue;
    const int voice = static_cast<int>(i);
    // A paused voice still counts as active, so it keeps its slot.
    if (!_backend->IsActive(voice)) {
      StopVoice(voice);  // finished: the voice is free again
      continue;
    }
    const VoiceMix m = MixFor(*slot.owner, slot);
    if (!(m == slot.mix)) {
      slot.mix = m;
      _backend->SetMix(voice, m);
    }
  }
  _backend->Advance(Time::unscaledDeltaTime());
}

}  // namespace engine
