/*
 * A tap halts the phone and throws it upward, and callbacks timed from that tap bring the speed
 * lines, the engine sound, the forward push, the landing and the end of invincibility. Each
 * callback that needs the phone looks it up again instead of keeping the pointer from the tap.
 */
#include "game/apps/BtMusic.h"

#include "engine/core/Random.h"
#include "game/apps/PhoneMoves.h"
#include "game/player/Character.h"

namespace Tovrin {

PR_REGISTER(BtMusic)

namespace {
void RainbowTrails(bool on) {
  Character* c = PhoneMoves::Phone();
  if (c && c->fxRainbowTrails) c->fxRainbowTrails->SetActive(on);
}
}  // namespace

void BtMusic::Action() {
  BtApp::Action();
  PhoneMoves::Sound("UIPop", engine::Random::Range(0.8f, 1.0f));
  Character* c = PhoneMoves::Phone();
  if (!c) return;
  c->invincible = true;
  // Run speed stays at zero until NormalSpeed at 1.5 s, so the dash at 0.75 s comes from its push.
  c->runSpeed = 0;
  RainbowTrails(true);
  PhoneMoves::Sound("Woosh2");
  PhoneMoves::Stop(*c);
  PhoneMoves::Push(*c, engine::Vec3::up * LEAP_FORCE);
  InvokeCallback(SPEED_LINES_AT, [] { PhoneMoves::SpeedLines(true); });
  InvokeCallback(ENGINE_SOUND_AT, [] { PhoneMoves::Sound("Plane"); });
  InvokeCallback(DASH_AT, [] {
    if (Character* phone = PhoneMoves::Phone()) PhoneMoves::Push(*phone, engine::Vec3::forward * DASH_FORCE);
  });
  InvokeCallback(LAND_AT, [] {
    if (Character* phone = PhoneMoves::Phone()) phone->NormalSpeed();
    PhoneMoves::SpeedLines(false);
    RainbowTrails(false);
  });
  InvokeCallback(INVINCIBLE_UNTIL, [] {
    if (Character* phone = PhoneMoves::Phone()) phone->invincible = false;
  });
}

}  // namespace Tovrin
