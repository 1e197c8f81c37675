// BtLandscape: the landscape app. A tap widens the road a little on both sides and
// lets the camera follow the phone that much further sideways; every use widens
// further, and the next level brings its own road and the camera's own range.
#pragma once
#include "game/apps/BtApp.h"

namespace Tovrin {

class BtLandscape : public BtApp {
  PR_OBJECT(BtLandscape, BtApp)

  static constexpr float CAMERA_WIDEN = 0.325f;  // metres each bound moves outward per use
  static constexpr float GROUND_WIDEN = 0.65f;   // added to the ground's x scale per use
  static constexpr float WIDEN_TIME = 1.0f;      // seconds

  void Action() override;
};

}  // namespace Tovrin
