/*
 * On waking it copies every loaded clip into the two name-keyed maps; emplace keeps an entry
 * already there under that name.
 */
#include "game/services/SoundResourcesManager.h"

namespace Tovrin::Vantro {

PR_REGISTER(SoundResourcesManager)

void SoundResourcesManager::Awake() {
  AResourcesManager::Awake();
  for (auto& [name, clip] : LoadDictionary<engine::AudioClip>(PATH_EFFECTS)) effects.emplace(name, clip);
  for (auto& [name, clip] : LoadDictionary<engine::AudioClip>(PATH_MUSICS)) musics.emplace(name, clip);
}

}  // namespace Tovrin::Vantro
