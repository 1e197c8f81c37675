/*
 * A tap raises the run speed from its base value and schedules the return to normal.
 */
#include "game/apps/BtSpeed.h"

#include "game/apps/PhoneMoves.h"
#include "game/player/Character.h"

namespace Tovrin {

PR_REGISTER(BtSpeed)

void BtSpeed::Action() {
  BtApp::Action();
  PhoneMoves::SpeedLines(true);
  if (Character* c = PhoneMoves::Phone())
    PhoneMoves::RaiseSpeed(*c, c->speedBase * (isUpgraded ? UPGRADED_SPEED_FACTOR : SPEED_FACTOR));
  PhoneMoves::Sound("Wind");
  // Without these stops an earlier tap's timers would cut the new boost short: taps at 0 s and 1 s
  // end at 2.5 s, not 1.5 s.
  StopRoutine(speedRoutine);
  StopRoutine(fxRoutine);
  speedRoutine = InvokeCallback(BOOST_TIME, [] {
    if (Character* phone = PhoneMoves::Phone()) phone->NormalSpeed();
  });
  fxRoutine = InvokeCallback(BOOST_TIME, [] { PhoneMoves::SpeedLines(false); });
}

}  // namespace Tovrin
