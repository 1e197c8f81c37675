// BtPhoto: the photo app. The phone's camera flashes; every obstacle on the road is
// stunned (its stars show) for three seconds and its animations stand still for
// three seconds, six when upgraded. A new flash starts both times again.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "game/apps/BtApp.h"

namespace Tovrin {

class Obstacles;

class BtPhoto : public BtApp {
  PR_OBJECT(BtPhoto, BtApp)

  static constexpr float FLASH_TIME = 1.0f;          // seconds
  static constexpr float STUN_TIME = 3.0f;           // seconds
  static constexpr float FREEZE_TIME = 3.0f;         // seconds
  static constexpr float UPGRADED_FREEZE_TIME = 6.0f;  // seconds

  static constexpr float SCREEN_FLASH_TIME = 0.45f;  // seconds the white of the flash takes to fade

  // The pending end of the stun effects.
  engine::RoutineHandle endFxRoutine;
  // The flash over the whole screen (a ScreenTint template).
  engine::Ref<engine::GameObject> fxFlash;

  static void DeclareFields(engine::FieldBuilder<BtPhoto>& f) { f.Field("fxFlash", &BtPhoto::fxFlash); }

  void Action() override;
  // Hides the stun effect of every obstacle still on the road.
  void EndFx();

 private:
  void ShowStunned(engine::GameObject* entry, bool on);
  std::vector<Obstacles*> _scratch;
};

}  // namespace Tovrin
