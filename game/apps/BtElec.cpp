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
    if (!target) continue;
    if (fxElec)
      engine::Instantiate(fxElec.get(), target->transform()->position(), fxElec->transform()->rotation(),
                          map ? map->transform() : nullptr);
    if (auto c = cam()) c->CamShake(SHAKE_TIME, SHAKE_STRENGTH);
    if (map) {
      auto& list = map->obstacles;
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
  const Map* map = g ? g->map.get() : nullptr;
  const Character* character = p ? p->character.get() : nullptr;
  if (!map || !character) return nullptr;
  const engine::Vector3 from = character->transform()->position();
  engine::GameObject* best = nullptr;
  float bestDistance = SEARCH_RANGE;
  for (const auto& entry : map->obstacles) {
    engine::GameObject* o = entry.get();
    // Gone, on its way out, or kept off the road by the difficulty filter: not a target.
    if (!o || o->isDestroyed() || !o->activeInHierarchy()) continue;
    const engine::Vector3 at = o->transform()->position();
    const float d = engine::Distance(from, at);
    if (d < bestDistance && at.z - from.z > MIN_AHEAD) {
      best = o;
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace Tovrin
