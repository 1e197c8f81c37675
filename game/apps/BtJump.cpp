/*
 * Throws the phone upwards on a tap, with a stronger push that also has a forward part once
 * upgraded.
 */
#include "game/apps/BtJump.h"

#include "game/apps/PhoneMoves.h"
#include "game/player/Character.h"

namespace Tovrin {

PR_REGISTER(BtJump)

void BtJump::Action() {
  BtApp::Action();
  Character* c = PhoneMoves::Phone();
  if (!c) return;
  // Stopping comes before the push, so the throw does not add to earlier motion.
  PhoneMoves::Stop(*c);
  PhoneMoves::Sound("Jump");
  PhoneMoves::Push(*c, isUpgraded ? engine::Vec3::up * UPGRADED_UP_FORCE + engine::Vec3::forward * UPGRADED_FORWARD_FORCE
                                  : engine::Vec3::up * UP_FORCE);
}

}  // namespace Tovrin
