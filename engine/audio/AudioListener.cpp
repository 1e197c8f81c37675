#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace engine {

PR_REGISTER(AudioListener)

// Also when destroyed without being disabled first (DestroyImmediate in tools).
AudioListener::~AudioListener() {
  if (AudioSystem* a = AudioSystem::Find()) a->SetListener(this, false);
}

void AudioListener::OnEnable() { AudioSystem::Get().SetListener(this, true); }

void AudioListener::OnDisable() {
  if (AudioSystem* a = AudioSystem::Find()) a->SetListener(this, false);
}

}  // namespace engine
