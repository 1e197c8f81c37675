/*
 * Puts a new app button on the phone and folds a duplicate into the button already there. A caller
 * runs CreateButton, passes the result to FindDuplicate, and calls Merge on a match; without one,
 * the caller itself adds the fresh button to appPhone, the list that FindDuplicate searches.
 */
#include "game/apps/AppAcquisition.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/player/Player.h"

namespace Tovrin::AppAcquisition {

BtApp* CreateButton(const BtApp* app) {
  const auto p = TRBehaviour::player();
  if (!app || !p || !p->appPos) {
    engine::Debug::LogWarning("[Apps] no app template or no app area on the phone: nothing granted");
    return nullptr;
  }
  return engine::Instantiate(app, p->appPos.get());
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

void Merge(BtApp& fresh, BtApp& previous) {
  engine::Object::Destroy(fresh.gameObject());
  previous.Upgrade();
  if (const auto p = TRBehaviour::player()) {
    auto& list = p->appPhone;
    // Only the list entry goes, not the button, so a third copy no longer matches this one and can
    // stay as a button of its own.
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& r) { return r.get() == &previous; }), list.end());
  }
}

}  // namespace Tovrin::AppAcquisition
