// SoundResourcesManager: the clips the sound manager plays, every clip under
// "Sounds/Effects" and "Sounds/Musics" keyed by its name, loaded when it wakes.
#pragma once
#include <map>
#include <string>

#include "engine/audio/AudioClip.h"
#include "game/world/AResourcesManager.h"

namespace Tovrin::Vantro {

class SoundResourcesManager : public AResourcesManager {
  PR_OBJECT(SoundResourcesManager, AResourcesManager)

  static constexpr const char* PATH_EFFECTS = "Sounds/Effects";
  static constexpr const char* PATH_MUSICS = "Sounds/Musics";

  std::map<std::string, engine::Ref<engine::AudioClip>, std::less<>> effects;
  std::map<std::string, engine::Ref<engine::AudioClip>, std::less<>> musics;

 protected:
  void Awake() override;
};

}  // namespace Tovrin::Vantro
