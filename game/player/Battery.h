// Battery: a boost pad on the road. Running through it kicks the phone in the pad's
// direction, widens the camera's view for a moment and marks the kick with an effect,
// a sound and a light haptic pulse. It acts once per pass (the player's isBoosted).
#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "game/foundation/TRBehaviour.h"

namespace Tovrin {

class Battery : public TRBehaviour {
  PR_OBJECT(Battery, TRBehaviour)

  static constexpr float KICK_FOV = 74.0f;
  static constexpr float REST_FOV = 64.0f;
  static constexpr float FOV_TIME = 0.5f;

  engine::Ref<engine::GameObject> vfx;
  engine::Vector3 direction{0, 0, 1};
  float force = 10.0f;

  static void DeclareFields(engine::FieldBuilder<Battery>& f) {
    f.Field("vfx", &Battery::vfx).Field("direction", &Battery::direction).Field("force", &Battery::force);
  }

  void OnTriggerStay(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
};

}  // namespace Tovrin
