// BtSnap: the snap app. The phone pulses, turns to a ghost that obstacles pass
// through for three seconds (six when upgraded) and runs a little faster for the
// first second and a half.
#pragma once
#include "game/apps/BtApp.h"

namespace Tovrin {

class BtSnap : public BtApp {
  PR_OBJECT(BtSnap, BtApp)

  static constexpr float GHOST_TIME = 3.0f;           // seconds
  static constexpr float UPGRADED_GHOST_TIME = 6.0f;  // seconds
  // Run speed during the boost: the ghost time × this × the normal speed.
  static constexpr float SPEED_PER_GHOST_SECOND = 0.5f;
  static constexpr float BOOST_TIME = 1.5f;   // seconds
  static constexpr float PULSE_SCALE = 0.9f;
  static constexpr float PULSE_TIME = 0.25f;  // seconds one way

  static void DeclareFields(engine::FieldBuilder<BtSnap>&) {}

  void Action() override;
};

}  // namespace Tovrin
