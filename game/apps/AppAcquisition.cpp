/*
 * Puts a new app's button on the phone, marks the app in the store as had, and folds a repeated
 * app into the button already there. The caller runs CreateButton first and passes its result to
 * FindDuplicate, then either calls Merge or adds the button to appPhone itself, since CreateButton
 * leaves that list alone.
 */
#include "game/apps/AppAcquisition.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/flow/Game.h"
#include "game/foundation/DataManager.h"
#include "game/menus/MenuGame.h"
#include "game/player/Player.h"

namespace Tovrin::AppAcquisition {

namespace {
// The store's mark of an app the phone has had, by the app's template name.
std::string AppKey(const BtApp& app) { return "APPTAKEN" + app.gameObject()->name; }
}  // namespace

BtApp* CreateButton(const BtApp* app) {
  const auto p = TRBehaviour::player();
  if (!app || !p || !p->appPos) {
    engine::Debug::LogWarning("[Apps] no app template or no app area on the phone: nothing granted");
    return nullptr;
  }
  // The mark is kept under the template's object name, so renaming a template forgets it.
  if (const auto data = TRBehaviour::dataManager()) data->SetBool(AppKey(*app), true);
  return engine::Instantiate(app, p->appPos.get());
}

bool HadBefore(const BtApp& app) {
  const auto data = TRBehaviour::dataManager();
  return data && data->GetBool(AppKey(app), false);
}

void Announce(const BtApp& button) {
  const auto g = TRBehaviour::game();
  if (!g || g->state() != States::Playing || !g->menuGame) return;
  g->menuGame->ActiveNotif(button.AppIcon());
}

BtApp* FindDuplicate(const BtApp& fresh) {
  const auto p = TRBehaviour::player();
  if (!p || !fresh.upgradedICon) return nullptr;
  for (const auto& entry : p->appPhone) {
    BtApp* b = entry.get();
    if (b && b != &fresh && !b->gameObject()->isDestroyed() && fresh.SameApp(*b)) return b;
  }
  return nullptr;
}

// Taking previous off appPhone hides it from FindDuplicate, so a third copy can stay as its own
// button and a fourth can merge into that one.
void Merge(BtApp& fresh, BtApp& previous) {
  engine::Object::Destroy(fresh.gameObject());
  previous.Upgrade();
  if (const auto p = TRBehaviour::player()) {
    auto& list = p->appPhone;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& r) { return r.get() == &previous; }), list.end());
  }
}

}  // namespace Tovrin::AppAcquisition
