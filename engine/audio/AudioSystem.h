// AudioSystem: the per-engine audio service. It opens the playback device once
// (OpenAL, or silence with one log line when no device opens), hands voices to
// sources, and at the end of every frame places each voice relative to the
// listener, applies roll-off and the sources' current settings, and frees the
// voices of finished one-shots. Tests choose the device with SetBackendFactory.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"

namespace engine {

class AudioListener;
class AudioSource;
class AudioClip;

class AudioSystem final : public Service, public System {
 public:
  explicit AudioSystem(Engine& engine);
  ~AudioSystem() override;

  // The running engine's audio system, made on first use; Find() never makes one and is
  // null without an engine or before first use.
  static AudioSystem& Get() { return Engine::Get().GetService<AudioSystem>(); }
  static AudioSystem* Find() { return Engine::Find() ? Engine::Find()->FindService<AudioSystem>() : nullptr; }

  // Which device a new audio system opens; null restores the default (OpenAL, or
  // silence when no device opens). Process-wide; tests set it in SetUp.
  using BackendFactory = std::function<std::unique_ptr<AudioBackend>()>;
  static void SetBackendFactory(BackendFactory factory);
  // The default device: the one named by $PHONERUN_AUDIO_DEVICE (or the system's);
  // $PHONERUN_AUDIO=off gives silence without trying.
  static std::unique_ptr<AudioBackend> OpenDefaultBackend();

  AudioBackend& backend() { return *_backend; }
  template <class T>
  T* backendAs() {
    return dynamic_cast<T*>(_backend.get());
  }

  // Voices in use now, and plays refused because every voice was busy.
  int busyVoices() const;
  uint64_t droppedPlays() const { return _dropped; }

  void Run(Phase phase) override;

 private:
  friend class AudioSource;
  friend class AudioListener;
  struct Slot {
    AudioSource* owner = nullptr;  // cleared by the source before it goes away
    bool oneShot = false;
    float volumeScale = 1.0f;
    uint64_t serial = 0;  // start order, to steal the oldest one-shot
    VoiceMix mix;
  };

  int StartVoice(AudioSource& src, const AudioClip& clip, bool oneShot, float volumeScale);
  void StopVoice(int voice);
  void ReleaseAll(AudioSource& src);
  void SetSourcePaused(AudioSource& src, bool paused);
  VoiceMix MixFor(const AudioSource& src, const Slot& slot) const;
  void UpdateListener();
  void SetListener(AudioListener* l, bool enabled);

  Engine& _engine;
  std::unique_ptr<AudioBackend> _backend;
  std::vector<Slot> _slots;
  std::vector<AudioListener*> _listeners;  // enabled listeners, last one hears
  Vector3 _listenerPos{0, 0, 0};
  Quaternion _listenerInvRot{1, 0, 0, 0};
  uint64_t _serial = 0;
  uint64_t _dropped = 0;
  int _pauseToken = 0;
};

}  // namespace engine
