#include "game/world/WallBreakable.h"

#include <vector>

#include "engine/physics/Rigidbody.h"
#include "engine/tween/TransformTweens.h"
#include "game/flow/Game.h"
#include "game/services/TRManager.h"
#include "game/world/Map.h"

namespace Tovrin {

PR_REGISTER(WallBreakable)

void WallBreakable::DestroyObstacle() {
  if (gameObject()->isDestroyed()) return;  // already broken this frame
  auto g = game();
  Map* map = g ? g->map.get() : nullptr;
  if (model) model->SetActive(false);
  if (fractures) {
    fractures->SetActive(true);
    // The pieces outlive the wall: they belong to the level from now on.
    fractures->transform()->SetParent(map ? map->transform() : nullptr, true);
  }
  if (auto hub = trManager()) hub->PlayEffect("BreakableWall", 1.0f, 0.8f, "", 0.03f);
  if (fractures) {
    std::vector<engine::Rigidbody*> pieces;
    fractures->GetComponentsInChildren(pieces, false);
    for (engine::Rigidbody* piece : pieces) {
      engine::Transform* t = piece->transform();
      // A piece's pivot is the wall's centre: the blast pushes it away from there.
      piece->AddExplosionForce(EXPLOSION_FORCE, t->position(), EXPLOSION_RADIUS);
      engine::GameObject* go = piece->gameObject();
      engine::DOScale(t, PIECE_END_SCALE, PIECE_SHRINK_TIME).OnComplete([ref = engine::Ref<engine::GameObject>(go)] {
        if (ref) engine::Object::Destroy(ref.get());
      });
    }
  }
  Obstacles::DestroyObstacle();
}

}  // namespace Tovrin
