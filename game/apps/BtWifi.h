// BtWifi: the wifi app. The phone hops three times in a second and a half, each hop
// a small push up and forward with a ring of waves left on the road, each jump
// sound a little higher than the last.
#pragma once
#include "engine/core/GameObject.h"
#include "game/apps/BtApp.h"

namespace engine {
class Rigidbody;
}

namespace Tovrin {

class BtWifi : public BtApp {
  PR_OBJECT(BtWifi, BtApp)

  static constexpr float HOP_UP_FORCE = 250.0f;       // newtons, one physics step
  static constexpr float HOP_FORWARD_FORCE = 100.0f;  // newtons, one physics step
  static constexpr float WAVE_HEIGHT = 0.5f;          // metres above the phone's feet
  static constexpr float SECOND_HOP = 0.75f;          // seconds after the tap
  static constexpr float THIRD_HOP = 1.5f;            // seconds after the tap

  engine::Ref<engine::GameObject> fxWave;

  static void DeclareFields(engine::FieldBuilder<BtWifi>& f) { f.Field("fxWave", &BtWifi::fxWave); }

  void Action() override;
  // One hop of the phone's body `rb`: a wave at the phone, a stop, a push.
  void Jump(engine::Rigidbody* rb);
};

}  // namespace Tovrin
