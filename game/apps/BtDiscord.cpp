/*
 * Keeps a stock of characters in nbChara, which a repeating timer fills during play and a tap
 * empties one by one. StockTick and SpawnChara each book their own next call, and both paths
 * refresh the label through ShowCount after changing the count.
 */
#include "game/apps/BtDiscord.h"

#include <charconv>

#include "engine/core/Random.h"
#include "engine/tween/TransformTweens.h"
#include "game/apps/PhoneMoves.h"
#include "game/flow/Game.h"
#include "game/player/Character.h"

namespace Tovrin {

PR_REGISTER(BtDiscord)

void BtDiscord::Awake() {
  BtApp::Awake();
  ShowCount();
}

void BtDiscord::OnEnable() {
  BtApp::OnEnable();
  // The stock timer runs for the life of the button; switching the button off stops
  // it, and switching it on again starts it afresh.
  if (!IsRoutineRunning(_stockRoutine)) _stockRoutine = InvokeCallback(0.0f, [this] { StockTick(); });
}

// The next tick is booked even when AddChara adds nothing, so the timer outlives the time between
// runs.
void BtDiscord::StockTick() {
  AddChara();
  _stockRoutine = InvokeCallback(_spawnDelay, [this] { StockTick(); });
}

void BtDiscord::AddChara() {
  const auto g = game();
  if (!g || g->state() != States::Playing) return;
  PhoneMoves::Sound("UIPop");
  if (tChara)
    if (engine::Transform* badge = tChara->transform()->parent())
      engine::DOScale(badge, PULSE_SCALE, PULSE_TIME).SetLoops(2, engine::LoopType::Yoyo);
  ++nbChara;
  ShowCount();
}

void BtDiscord::Action() {
  BtApp::Action();
  SpawnChara();
}

void BtDiscord::SpawnChara() {
  // This ends the launch chain. A stock of 2 launches at 0 and 0.25 seconds, and the call at 0.5
  // finds 0 and books nothing, unless a tick has added a character meanwhile.
  if (nbChara <= 0) return;
  Character* c = PhoneMoves::Phone();
  if (charaDiscord && c) {
    engine::Transform* from = c->transform();
    engine::Instantiate(charaDiscord.get(), from->position() + engine::Vec3::up, from->rotation(),
                        PhoneMoves::MapParent());
  }
  PhoneMoves::Sound("BubblePop", engine::Random::Range(0.9f, 1.1f));
  --nbChara;
  ShowCount();
  InvokeCallback(SPAWN_INTERVAL, [this] { SpawnChara(); });
}

void BtDiscord::ShowCount() {
  if (!tChara) return;
  // Sixteen characters are more than an int's digits and sign need, so the conversion cannot fail.
  // It writes no terminator, hence the end pointer.
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, nbChara).ptr;
  tChara->text.assign(digits, end);
}

}  // namespace Tovrin
