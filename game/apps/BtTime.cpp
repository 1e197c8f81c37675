/*
 * Slows the live map's obstacles on a tap and releases them after STOP_TIME. Action tints the
 * screen, lights and marks the active obstacles and books EndEmission, which takes the glow, tint
 * and marks away and walks the map's list afresh. Glow serves both passes, and its result tells
 * EndEmission which obstacles to slow for the second stretch.
 */
#include "game/apps/BtTime.h"

#include "engine/render/Renderer.h"
#include "game/apps/PhoneMoves.h"
#include "game/apps/ScreenTint.h"
#include "game/flow/Game.h"
#include "game/world/Map.h"
#include "game/world/Obstacles.h"

namespace Tovrin {

PR_REGISTER(BtTime)

bool BtTime::SameColor(const engine::Color& a, const engine::Color& b) {
  // The sum is a squared distance, so the limit is 0.00001 in a single channel: a difference of
  // 0.001 gives 0.000001 and counts as another colour.
  const engine::Color d = a - b;
  return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 1e-10f;
}

void BtTime::Action() {
  BtApp::Action();
  PhoneMoves::Sound("TimeStop");
  const auto g = game();
  Map* map = g ? g->map.get() : nullptr;
  if (!map) return;
  if (!_tint) _tint = ScreenTint::Show(fxTint.get(), engine::Color(0.35f, 0.55f, 1.0f, 0.28f), TINT_FADE);
  for (const auto& ref : map->obstacles) {
    engine::GameObject* entry = ref.get();
    if (!entry || entry->isDestroyed() || !entry->activeInHierarchy()) continue;
    Glow(entry, true);
    Mark(entry);
    // One pending end serves all obstacles: each pass replaces the one booked before, and a second
    // tap during the stop starts the three seconds anew.
    StopRoutine(endEmissionRoutine);
    endEmissionRoutine = InvokeCallback(STOP_TIME, [this] { EndEmission(); });
    if (Obstacles* o = entry->GetComponent<Obstacles>()) {
      o->AnimSpeed(STOP_TIME, SLOW_FACTOR);
      if (isUpgraded) o->BackTime();
    }
  }
}

void BtTime::EndEmission() {
  PhoneMoves::Sound("TimeResume");
  if (_tint) _tint->FadeOut(TINT_FADE * 2.0f);
  // Let go at once while the fade still runs, so a tap during the fade gets a new tint.
  _tint = nullptr;
  ClearMarks();
  const auto g = game();
  Map* map = g ? g->map.get() : nullptr;
  if (!map) return;
  // An obstacle gone from the road is passed over: the ones after it still resume.
  for (const auto& ref : map->obstacles) {
    engine::GameObject* entry = ref.get();
    if (!entry || entry->isDestroyed()) continue;
    if (!Glow(entry, false)) continue;
    if (Obstacles* o = entry->GetComponent<Obstacles>()) {
      o->AnimSpeed(STOP_TIME, SLOW_FACTOR);
      if (isUpgraded) o->StopBackTime();
    }
  }
}

void BtTime::Mark(engine::GameObject* entry) {
  if (!fxSlowed) return;
  // A mark is a child of its obstacle, so the parent shows whether one is already there.
  for (const auto& m : _marks)
    if (m && m->transform()->parent() == entry->transform()) return;
  engine::GameObject* mark =
      engine::Instantiate(fxSlowed.get(), entry->transform()->position() + MARK_HEIGHT, engine::Quaternion(1, 0, 0, 0),
                          entry->transform());
  if (mark) _marks.emplace_back(mark);
}

void BtTime::ClearMarks() {
  for (const auto& m : _marks)
    if (m) engine::Object::Destroy(m.get());
  _marks.clear();
}

bool BtTime::Glow(engine::GameObject* entry, bool on) {
  _scratch.clear();
  entry->GetComponentsInChildren(_scratch, false);
  bool any = false;
  for (engine::Renderer* r : _scratch) {
    if (!r->isActiveAndEnabled()) continue;
    // Set before the colour test: an obstacle with active renderers but no matching surface still
    // counts.
    any = true;
    const engine::Material* shared = r->sharedMaterial();
    if (!obstacleMat || !shared || !SameColor(shared->color, obstacleMat->color)) continue;
    // The renderer's own copy: the road's other users of the material stay as they are.
    engine::Material* own = r->material();
    if (on) own->EnableKeyword(GLOW_KEYWORD);
    else own->DisableKeyword(GLOW_KEYWORD);
  }
  _scratch.clear();
  return any;
}

}  // namespace Tovrin
