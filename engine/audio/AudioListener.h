// AudioListener: the ears of the scene, on the camera. The last enabled listener
// hears; without one the listener stands at the world origin looking along +z.
#pragma once
#include "engine/core/Behaviour.h"

namespace engine {

class AudioListener : public Behaviour {
  PR_OBJECT(AudioListener, Behaviour)
  AudioListener() = default;
  ~AudioListener() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
