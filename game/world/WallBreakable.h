// WallBreakable: an obstacle that breaks into its pre-fractured pieces instead of
// vanishing. The pieces are blown apart, shrink away over two seconds and are gone.
#pragma once
#include "game/world/Obstacles.h"

namespace Tovrin {

class WallBreakable : public Obstacles {
  PR_OBJECT(WallBreakable, Obstacles)

  static constexpr float EXPLOSION_FORCE = 10000.0f;
  static constexpr float EXPLOSION_RADIUS = 100.0f;
  static constexpr float PIECE_SHRINK_TIME = 2.0f;
  static constexpr float PIECE_END_SCALE = 0.1f;

  // The intact wall, and the same wall pre-broken (inactive until it breaks).
  engine::Ref<engine::GameObject> model;
  engine::Ref<engine::GameObject> fractures;

  static void DeclareFields(engine::FieldBuilder<WallBreakable>& f) {
    f.Field("model", &WallBreakable::model).Field("fractures", &WallBreakable::fractures);
  }

  void DestroyObstacle() override;
};

}  // namespace Tovrin
