/*
 * Strikes obstacles ahead of the phone, one per pass of the loop, or three passes when upgraded.
 * Each pass searches afresh, plays the effect and shake, takes the target off the map's list and
 * destroys it. The effect is placed first because it needs the target's position.
 */
#include "game/apps/BtElec.h"

#include <algorithm>

#include "game/flow/Game.h"
#include "game/player/Cam.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/world/Map.h"

namespace Tovrin {

PR_REGISTER(BtElec)

void BtElec::Action() {
  BtApp::Action();
  const auto g = game();
  Map* map = g ? g->map.get() : nullptr;
  const int n = isUpgraded ? 3 : 1;
  // Three strikes at most: reserved once, the list never grows past it again.
  obstacleToDestroy.reserve(3);
  for (int i = 0; i < n; ++i) {
    engine::GameObject* target = SearchForNearest();
    obstacleToDestroy.emplace_back(target);
    // A pass that finds nothing is recorded as an empty entry and skipped, without effect or
    // shake.
    if (!target) continue;
    if (fxElec)
      engine::Instantiate(fxElec.get(), target->transform()->position(), fxElec->transform()->rotation(),
                          map ? map->transform() : nullptr);
    if (auto c = cam()) c->CamShake(SHAKE_TIME, SHAKE_STRENGTH);
    if (map) {
      auto& list = map->obstacles;
      // The entry goes before the next pass searches, so that the map's list no longer offers an
      // obstacle already struck.
      list.erase(std::remove_if(list.begin(), list.end(), [target](const auto& o) { return o.raw() == target; }),
                 list.end());
    }
    // Struck outright: the obstacle's own breaking effects are not the lightning's.
    engine::Object::Destroy(target);
  }
  obstacleToDestroy.clear();
}

engine::GameObject* BtElec::SearchForNearest() const {
  const auto g = game();
  const auto p = player();
  if (!g || !g->map || !p || !p->character) return nullptr;
  return g->map->NearestObstacle(p->character->transform()->position(), MIN_AHEAD, SEARCH_RANGE);
}

}  // namespace Tovrin
