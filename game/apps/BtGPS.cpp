/*
 * Raises the map's side road groups with their triggers switched off, and switches the triggers on
 * again when each group's own move ends. Without a map, a tap gives only the feedback and the
 * sound.
 */
#include "game/apps/BtGPS.h"

#include <vector>

#include "engine/tween/TransformTweens.h"
#include "game/flow/Game.h"
#include "game/services/TRManager.h"
#include "game/world/Map.h"
#include "game/world/SideRoad.h"

namespace Tovrin {

PR_REGISTER(BtGPS)

void BtGPS::Action() {
  BtApp::Action();
  if (auto hub = trManager()) hub->PlayEffect("GPS", 1.0f, "", 0.03f);
  const auto g = game();
  Map* map = g ? g->map.get() : nullptr;
  if (!map) return;
  for (const auto& entry : map->sideroads) {
    if (!entry) continue;
    entry->SetActive(true);
    std::vector<SideRoad*> found;
    entry->GetComponentsInChildren(found, true);
    // The callback runs a second later, when a road may have been destroyed, so it keeps Refs
    // instead of the raw pointers.
    std::vector<engine::Ref<SideRoad>> roads(found.begin(), found.end());
    for (SideRoad* r : found) r->ToggleTriggers(false);
    engine::Transform* t = entry->transform();
    const engine::Vector3 p = t->position();
    engine::DOMove(t, engine::Vector3(p.x, RAISED_Y, p.z), RISE_TIME).OnComplete([roads = std::move(roads)] {
      for (const auto& r : roads)
        if (r) r->ToggleTriggers(true);
    });
  }
}

}  // namespace Tovrin
