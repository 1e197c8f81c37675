// SoundElement: one effect player of the sound manager, named
// "AudioSourceEffects-<effect>". Holds the earliest game time at which its effect
// may play again, and tells the sound manager when it goes away.
#pragma once
#include <functional>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"

namespace Tovrin::Vantro {

class SoundElement : public engine::MonoBehaviour {
  PR_OBJECT(SoundElement, engine::MonoBehaviour)

  engine::Ref<engine::AudioSource> audioSource;
  float time = 0;
  std::function<void()> destroyAction;

  static void DeclareFields(engine::FieldBuilder<SoundElement>& f) { f.Field("audioSource", &SoundElement::audioSource); }

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace Tovrin::Vantro
