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

  // The pending end of the stun effects.
  engine::RoutineHandle endFxRoutine;

  static void DeclareFields(engine::FieldBuilder<BtPhoto>&) {}

  void Action() override;
  // Hides the stun effect of every obstacle still on the road.
  void EndFx();

 private:
  void ShowStunned(engine::GameObject* entry, bool on);
  std::vector<Obstacles*> _scratch;
};

}  // namespace Tovrin
