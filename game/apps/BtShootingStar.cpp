/*
 * A tap raises the phone's speed, makes it invincible, starts the colour flash and the star
 * trails, and shakes the camera. Two callbacks undo this in order: speed and speed lines first,
 * then invincibility and trails. The flash runs on its own tween, whose state is kept between
 * taps.
 */
#include "game/apps/BtShootingStar.h"

#include "engine/render/RenderTweens.h"
#include "engine/render/Renderer.h"
#include "game/apps/PhoneMoves.h"
#include "game/player/Cam.h"
#include "game/player/Character.h"
#include "game/skins/SkinManager.h"

namespace Tovrin {

PR_REGISTER(BtShootingStar)

namespace {
void StarsTrails(bool on) {
  Character* c = PhoneMoves::Phone();
  if (c && c->fxStarsTrails) c->fxStarsTrails->SetActive(on);
}
}  // namespace

void BtShootingStar::Action() {
  BtApp::Action();
  PhoneMoves::SpeedLines(true);
  Character* c = PhoneMoves::Phone();
  if (c) {
    // Worked out from the base speed, not the current one, so a second tap during a dash asks for
    // five times again, not twenty-five.
    PhoneMoves::RaiseSpeed(*c, c->speedBase * SPEED_FACTOR);
    c->invincible = true;
  }
  Tint();
  StarsTrails(true);
  if (auto k = cam()) k->CamShake(SHAKE_TIME, SHAKE_STRENGTH);
  PhoneMoves::Sound("Plane", SOUND_PITCH);
  InvokeCallback(DASH_ENDS_AT, [] {
    if (Character* phone = PhoneMoves::Phone()) phone->NormalSpeed();
    PhoneMoves::SpeedLines(false);
  });
  InvokeCallback(INVINCIBLE_UNTIL, [] {
    if (Character* phone = PhoneMoves::Phone()) phone->invincible = false;
    StarsTrails(false);
  });
}

void BtShootingStar::Tint() {
  SkinManager* skins = SkinManager::Instance();
  engine::GameObject* model = skins ? skins->GetModel() : nullptr;
  engine::MeshRenderer* r = model ? model->GetComponentInChildren<engine::MeshRenderer>(true) : nullptr;
  engine::Material* m = r ? r->material() : nullptr;
  if (!m) return;
  // A flash cut short would leave the case at its half-flashed colour for good.
  if (_tint.IsActive()) {
    _tint.Kill();
    if (_tinted) _tinted->color = _tintBase;
  }
  _tinted = m;
  // Read after the restore above, so this is the case's resting colour even when a flash was just
  // cut short.
  _tintBase = m->color;
  // Eight one-way passes of 0.35 s take 2.8 s, and the even count ends the flash on the colour it
  // began with.
  _tint = engine::DOColor(m, changeColor, TINT_TIME).SetLoops(TINT_LOOPS, engine::LoopType::Yoyo);
}

}  // namespace Tovrin
