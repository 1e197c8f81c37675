// BtSpeed: the speed app. The phone runs three times as fast (eight times when
// upgraded) for a second and a half behind speed lines; a new tap starts the second
// and a half again instead of stacking.
#pragma once
#include "engine/core/Behaviour.h"
#include "game/apps/BtApp.h"

namespace Tovrin {

class BtSpeed : public BtApp {
  PR_OBJECT(BtSpeed, BtApp)

  static constexpr float SPEED_FACTOR = 3.0f;           // times the normal run speed
  static constexpr float UPGRADED_SPEED_FACTOR = 8.0f;  // times the normal run speed
  static constexpr float BOOST_TIME = 1.5f;             // seconds

  // The pending end of the boost and of its speed lines.
  engine::RoutineHandle speedRoutine;
  engine::RoutineHandle fxRoutine;

  static void DeclareFields(engine::FieldBuilder<BtSpeed>&) {}

  void Action() override;
};

}  // namespace Tovrin
