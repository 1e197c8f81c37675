/*
 * Fills a level's obstacle and side-road lists from their container objects, finds the nearest
 * obstacle for callers, and registers the checks that a level template must pass. Awake resets the
 * player's character and the camera, then gathers both lists; Start reports the level as loaded
 * and afterwards lowers and hides the gathered side-road groups, so it depends on Awake having
 * run. The lists are a snapshot: nothing here adds a child that joins a container later.
 */
#include "game/world/Map.h"

#include <cctype>

#include "engine/core/Log.h"
#include "engine/resources/Validate.h"
#include "engine/ui/Canvas.h"
#include "game/apps/Gate.h"
#include "game/world/End.h"
#include "game/flow/Game.h"
#include "game/player/Cam.h"
#include "game/player/Player.h"

namespace Tovrin {

PR_REGISTER(Map)

namespace {

// The contract of a level template: the loader finds it as "Map<N>", the game reads
// its containers, the unlock schedule its "Gates" child, and a level without a
// finish can never be won.
const bool g_mapValidation = [] {
  engine::Validation::OnComponent(Map::StaticType(), [](const engine::Component& c, engine::ValidationContext& v) {
    const auto& m = static_cast<const Map&>(c);
    const std::string& name = m.gameObject()->name;
    bool numbered = name.size() > 3 && name.compare(0, 3, "Map") == 0;
    // "Map7" passes, while "Map" fails the length test and "Map7b" stops at the b. The cast is
    // needed because isdigit is undefined for negative char values.
    for (size_t i = 3; numbered && i < name.size(); ++i) numbered = std::isdigit(static_cast<unsigned char>(name[i])) != 0;
    if (!numbered) v.Problem("name: the level is called \"" + name + "\", not Map<N>");
    const struct {
      const char* field;
      bool set;
    } fields[] = {{"ground", bool(m.ground)},
                  {"obstaclesParent", bool(m.obstaclesParent)},
                  {"sideroadsParent", bool(m.sideroadsParent)},
                  {"gatesParent", bool(m.gatesParent)}};
    for (const auto& f : fields)
      if (!f.set) v.Problem(std::string("Map.") + f.field + ": the container is not set");
    // The mismatch is reported only when both exist, since an unset gatesParent already has its
    // own problem from the loop above.
    const engine::Transform* gates = m.transform()->Find("Gates");
    if (!gates) v.Problem("Gates: the level has no \"Gates\" child");
    else if (m.gatesParent && m.gatesParent.get() != gates) v.Problem("Map.gatesParent: does not name the \"Gates\" child");
    std::vector<End*> ends;
    m.gameObject()->GetComponentsInChildren(ends, true);
    if (ends.empty()) v.Problem("Finish: the level has no finish (no End component)");
    std::vector<Gate*> gateList;
    m.gameObject()->GetComponentsInChildren(gateList, true);
    if (static_cast<int>(gateList.size()) > Map::MAX_GATES)
      v.Problem("Gates: " + std::to_string(gateList.size()) + " gates, more than the " + std::to_string(Map::MAX_GATES) +
                " a level can draw at frame rate");
    std::vector<engine::Canvas*> canvases;
    m.gameObject()->GetComponentsInChildren(canvases, true);
    if (static_cast<int>(canvases.size()) > Map::MAX_CANVASES)
      v.Problem("Canvas: " + std::to_string(canvases.size()) + " canvases, more than the " +
                std::to_string(Map::MAX_CANVASES) + " a level can draw at frame rate");
  });
  // The value only gives the constant something to hold; initialising it is what registers the
  // check.
  return true;
}();

}  // namespace

void Map::Awake() {
  TRBehaviour::Awake();
  if (auto p = player()) p->ResetCharacter();
  if (auto c = cam()) c->ResetCam();
  Gather(obstaclesParent, obstacles);
  Gather(sideroadsParent, sideroads);
}

// "Ahead" is measured along z alone, but nearness is the full distance. Both limits are exclusive:
// from z 10 with minAhead 4, an obstacle at z 14 is skipped. Ties keep the earlier entry, and null
// means none qualified.
engine::GameObject* Map::NearestObstacle(const engine::Vector3& from, float minAhead, float range,
                                         bool (*accept)(engine::GameObject*)) const {
  engine::GameObject* best = nullptr;
  float bestDistance = range;
  for (const auto& entry : obstacles) {
    engine::GameObject* o = entry.get();
    // Entries stay listed after their obstacle is destroyed or switched off, so they are filtered
    // before the transform is read.
    if (!o || o->isDestroyed() || !o->activeInHierarchy()) continue;
    const engine::Vector3 at = o->transform()->position();
    if (at.z - from.z <= minAhead) continue;
    const float d = engine::Distance(from, at);
    // The callback runs only for obstacles that beat the best so far, so it must not count on
    // seeing every one.
    if (d < bestDistance && (!accept || accept(o))) {
      best = o;
      bestDistance = d;
    }
  }
  return best;
}

// Appends direct children only, in child order; an unset parent leaves the list untouched.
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
    // Only the height changes; x and z keep the group's place along the road.
    t->SetPosition(engine::Vector3(p.x, SIDEROAD_HIDDEN_Y, p.z));
    group->SetActive(false);
  }
}

}  // namespace Tovrin
