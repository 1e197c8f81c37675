// BtGPS: the GPS app. A tap raises every hidden side road of the level; a road stays
// inert while it rises and takes the phone only once it is up.
#pragma once
#include "game/apps/BtApp.h"

namespace Tovrin {

class BtGPS : public BtApp {
  PR_OBJECT(BtGPS, BtApp)

  static constexpr float RAISED_Y = -0.5f;  // metres: the group's height once up
  static constexpr float RISE_TIME = 1.0f;  // seconds

  void Action() override;
};

}  // namespace Tovrin
