/*
 * Stuns what is on the road when the button is tapped. Action lights the flashes, then walks the
 * map's obstacles once to show their stars and stop their animations; EndFx later walks the
 * current map to hide the stars. Upgrading lengthens only the freeze, so those obstacles stand
 * still for three seconds after their stars go.
 */
#include "game/apps/BtPhoto.h"

#include "game/apps/PhoneMoves.h"
#include "game/apps/ScreenTint.h"
#include "game/flow/Game.h"
#include "game/player/Character.h"
#include "game/world/Map.h"
#include "game/world/Obstacles.h"

namespace Tovrin {

PR_REGISTER(BtPhoto)

void BtPhoto::Action() {
  BtApp::Action();
  Character* c = PhoneMoves::Phone();
  if (c && c->fxPhoto) c->fxPhoto->SetActive(true);
  PhoneMoves::Sound("Photo");
  // The flash a player sees: the whole screen goes white and fades.
  if (ScreenTint* flash = ScreenTint::Show(fxFlash.get(), engine::Color(1, 1, 1, 0.9f), 0))
    flash->FadeOut(SCREEN_FLASH_TIME);
  InvokeCallback(FLASH_TIME, [] {
    Character* phone = PhoneMoves::Phone();
    if (phone && phone->fxPhoto) phone->fxPhoto->SetActive(false);
  });
  const auto g = game();
  Map* map = g ? g->map.get() : nullptr;
  if (!map) return;
  const float freeze = isUpgraded ? UPGRADED_FREEZE_TIME : FREEZE_TIME;
  for (const auto& ref : map->obstacles) {
    engine::GameObject* entry = ref.get();
    // Kept off the road by the difficulty filter, or gone: not in the picture.
    if (!entry || entry->isDestroyed() || !entry->activeInHierarchy()) continue;
    ShowStunned(entry, true);
    // Each obstacle replaces the pending end, so one EndFx remains after the loop, and a repeat
    // flash cannot have its stars cut short by the earlier timer.
    StopRoutine(endFxRoutine);
    endFxRoutine = InvokeCallback(STUN_TIME, [this] { EndFx(); });
    if (Obstacles* o = entry->GetComponent<Obstacles>()) o->AnimSpeed(freeze, 0.0f);
  }
}

void BtPhoto::EndFx() {
  const auto g = game();
  Map* map = g ? g->map.get() : nullptr;
  if (!map) return;
  for (const auto& ref : map->obstacles)
    if (engine::GameObject* entry = ref.get()) ShowStunned(entry, false);
}

void BtPhoto::ShowStunned(engine::GameObject* entry, bool on) {
  // Reused between calls to spare allocations, and emptied again at the end so no raw pointers
  // outlive the call.
  _scratch.clear();
  entry->GetComponentsInChildren(_scratch, false);
  for (Obstacles* o : _scratch)
    if (o->isActiveAndEnabled() && o->fxStunned) o->fxStunned->SetActive(on);
  _scratch.clear();
}

}  // namespace Tovrin
