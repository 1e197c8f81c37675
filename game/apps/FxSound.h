// FxSound: the sound an effect makes when it appears (a fire ball's burst, a lightning
// crack), played through the service hub's sound manager so that the player's
// sound setting and the effect's throttle hold as for every other effect.
#pragma once
#include <string>

#include "game/foundation/TRBehaviour.h"

namespace Tovrin {

class FxSound : public TRBehaviour {
  PR_OBJECT(FxSound, TRBehaviour)

  // A clip name under "Sounds/Effects".
  std::string effect;
  float volume = 1.0f;
  // The pitch is drawn from [minPitch, maxPitch] each time.
  float minPitch = 1.0f;
  float maxPitch = 1.0f;

  static void DeclareFields(engine::FieldBuilder<FxSound>& f) {
    f.Field("effect", &FxSound::effect)
        .Field("volume", &FxSound::volume)
        .Field("minPitch", &FxSound::minPitch)
        .Field("maxPitch", &FxSound::maxPitch);
  }

 protected:
  void Start() override;
};

}  // namespace Tovrin
