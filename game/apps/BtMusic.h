// BtMusic: the music app. The phone leaps high on a rainbow, dashes forward at the
// top of the leap and cannot be stopped by obstacles for three seconds, well after
// its run speed is back to normal.
#pragma once
#include "game/apps/BtApp.h"

namespace Tovrin {

class BtMusic : public BtApp {
  PR_OBJECT(BtMusic, BtApp)

  static constexpr float LEAP_FORCE = 600.0f;      // newtons up, one physics step
  static constexpr float DASH_FORCE = 1000.0f;     // newtons forward, one physics step
  static constexpr float SPEED_LINES_AT = 0.25f;   // seconds after the tap
  static constexpr float ENGINE_SOUND_AT = 0.5f;   // seconds after the tap
  static constexpr float DASH_AT = 0.75f;          // seconds after the tap
  static constexpr float LAND_AT = 1.5f;           // seconds after the tap
  static constexpr float INVINCIBLE_UNTIL = 3.0f;  // seconds after the tap

  static void DeclareFields(engine::FieldBuilder<BtMusic>&) {}

  void Action() override;
};

}  // namespace Tovrin
