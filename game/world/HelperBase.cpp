/*
 * Ties a helper's life to the game state and gives subclasses shared tools for aiming and for
 * placement on screen. Awake adds a state listener that destroys the object and OnDestroy takes it
 * back, so an override of either must call the base. TargetList copies Refs out of the map, which
 * lets a caller break entries through Hit while walking its own list.
 */
#include "game/world/HelperBase.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/flow/Game.h"
#include "game/player/Cam.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/world/Map.h"
#include "game/world/Obstacles.h"

namespace Tovrin {

PR_REGISTER(HelperBase)

void HelperBase::Awake() {
  TRBehaviour::Awake();
  if (auto g = game())
    _stateListener = g->onStateChange.AddListener([self = engine::Ref<HelperBase>(this)](States) {
      if (self) engine::Object::Destroy(self->gameObject());
    });
}

void HelperBase::OnDestroy() {
  // Zero stands for no listener, as when there was no game at Awake.
  if (_stateListener != 0)
    if (auto g = game()) g->onStateChange.RemoveListener(_stateListener);
  _stateListener = 0;
  // Tweens are killed under two targets, the transform and the component, since a subclass may use
  // either.
  engine::Tweens::Kill(transform());
  engine::Tweens::Kill(this);
  TRBehaviour::OnDestroy();
}

void HelperBase::TargetList(std::vector<engine::Ref<engine::GameObject>>& out) {
  out.clear();
  const auto g = game();
  const auto p = player();
  const Map* map = g ? g->map.get() : nullptr;
  const Character* character = p ? p->character.get() : nullptr;
  if (!map || !character) return;
  const engine::Vector3 from = character->transform()->position();
  out.reserve(map->obstacles.size());
  // The filter looks at z alone and leaves out the bound itself: with the phone at z 10, an
  // obstacle at 14 is skipped and one at 14.5 is taken.
  for (const auto& o : map->obstacles)
    if (o && !o->isDestroyed() && o->transform()->position().z > from.z + TARGET_MIN_AHEAD) out.push_back(o);
  // Nearest first, ties in list order: an insertion sort, which keeps the order of
  // equals and, unlike the library's stable sort, needs no buffer mid-run.
  auto distance = [from](const engine::Ref<engine::GameObject>& o) {
    return engine::Distance(o->transform()->position(), from);
  };
  // Distances 9, 5, 7 become 5, 9, 7 and then 5, 7, 9.
  for (size_t i = 1; i < out.size(); ++i)
    for (size_t j = i; j > 0 && distance(out[j]) < distance(out[j - 1]); --j) std::swap(out[j], out[j - 1]);
}

void HelperBase::ReserveTargets(std::vector<engine::Ref<engine::GameObject>>& out) {
  const auto g = game();
  if (g && g->map) out.reserve(g->map->obstacles.size());
}

engine::Camera* HelperBase::ViewCamera() {
  const auto c = cam();
  return c ? c->trCamera.get() : nullptr;
}

engine::Vector3 HelperBase::ViewportPoint(float x, float y, float depth) {
  const engine::Camera* camera = ViewCamera();
  return camera ? camera->ViewportToWorldPoint(engine::Vector3(x, y, depth)) : engine::Vector3(0, 0, depth);
}

void HelperBase::RideCamera() {
  if (engine::Camera* camera = ViewCamera()) transform()->SetParent(camera->transform(), true);
}

bool HelperBase::Hit(const engine::Ref<engine::GameObject>& target) {
  if (!target || target->isDestroyed()) return false;
  Obstacles* o = target->GetComponent<Obstacles>();
  if (!o) o = target->GetComponentInChildren<Obstacles>(true);
  if (o) {
    // This also erases the obstacle from the map's own list, so Hit must not be called while
    // iterating that list.
    o->DestroyObstacle();
  } else {
    // Listed as an obstacle yet without its behaviour: it still goes.
    engine::Object::Destroy(target.get());
  }
  return true;
}

}  // namespace Tovrin
