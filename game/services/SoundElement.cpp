/*
 * Makes sure an effect player has an audio source, and runs destroyAction once when the player is
 * destroyed.
 */
#include "game/services/SoundElement.h"

#include "engine/core/GameObject.h"

namespace Tovrin::Vantro {

PR_REGISTER(SoundElement)

void SoundElement::Awake() {
  if (!audioSource) audioSource = GetComponent<engine::AudioSource>();
  if (!audioSource) {
    audioSource = gameObject()->AddComponent<engine::AudioSource>();
    audioSource->playOnAwake = false;
  }
}

void SoundElement::OnDestroy() {
  if (destroyAction) {
    // Moved out and cleared before the call, so the action cannot run a second time.
    auto action = std::move(destroyAction);
    destroyAction = nullptr;
    action();
  }
}

}  // namespace Tovrin::Vantro
