/*
 * A tap pulses the phone's first child, asks the player for a ghost period and raises the run
 * speed, which a callback returns to normal while the ghost period is still running.
 */
#include "game/apps/BtSnap.h"

#include "engine/core/Random.h"
#include "engine/tween/TransformTweens.h"
#include "game/apps/PhoneMoves.h"
#include "game/player/Character.h"
#include "game/player/Player.h"

namespace Tovrin {

PR_REGISTER(BtSnap)

void BtSnap::Action() {
  BtApp::Action();
  Character* c = PhoneMoves::Phone();
  engine::Transform* body = c && c->transform()->childCount() > 0 ? c->transform()->GetChild(0) : nullptr;
  // Two yoyo passes: 0.25 s to a scale of 0.9 and 0.25 s back.
  if (body) engine::DOScale(body, PULSE_SCALE, PULSE_TIME).SetLoops(2, engine::LoopType::Yoyo);
  const float t = isUpgraded ? UPGRADED_GHOST_TIME : GHOST_TIME;
  if (auto p = player()) p->Ghost(t);
  PhoneMoves::SpeedLines(true);
  PhoneMoves::Sound("UIPop", engine::Random::Range(0.8f, 1.0f));
  // The ghost time also sets the boost: 3 × 0.5 gives 1.5 times the base speed, and 6 × 0.5 gives
  // 3 times when upgraded.
  if (c) PhoneMoves::RaiseSpeed(*c, t * c->speedBase * SPEED_PER_GHOST_SECOND);
  InvokeCallback(BOOST_TIME, [] {
    if (Character* phone = PhoneMoves::Phone()) phone->NormalSpeed();
    PhoneMoves::SpeedLines(false);
  });
}

}  // namespace Tovrin
