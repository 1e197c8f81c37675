#include "game/world/Map.h"

#include "engine/core/Log.h"
#include "game/flow/Game.h"
#include "game/player/Cam.h"
#include "game/player/Player.h"

namespace Tovrin {

PR_REGISTER(Map)

void Map::Awake() {
  TRBehaviour::Awake();
  if (auto p = player()) p->ResetCharacter();
  if (auto c = cam()) c->ResetCam();
  Gather(obstaclesParent, obstacles);
  Gather(sideroadsParent, sideroads);
}

void Map::Gather(const engine::Ref<engine::Transform>& parent, std::vector<engine::Ref<engine::GameObject>>& out) {
  if (!parent) return;
  const int n = parent->childCount();
  out.reserve(out.size() + static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out.emplace_back(parent->GetChild(i)->gameObject());
}

void Map::Start() {
  if (!obstaclesParent || !sideroadsParent || !ground)
    engine::Debug::LogError("[Map] " + gameObject()->name + " lacks its ground, obstacle or side-road container");
  if (auto g = game()) g->MapLoaded();
  for (auto& group : sideroads) {
    if (!group) continue;
    engine::Transform* t = group->transform();
    const engine::Vector3 p = t->position();
    t->SetPosition(engine::Vector3(p.x, SIDEROAD_HIDDEN_Y, p.z));
    group->SetActive(false);
  }
}

}  // namespace Tovrin
