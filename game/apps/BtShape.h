// BtShape: the shape app. A tap stretches and squashes the phone into a random new
// shape, its collider with it; the shape stays until another change or the next level.
#pragma once
#include "engine/core/Math.h"
#include "game/apps/BtApp.h"

namespace Tovrin {

class BtShape : public BtApp {
  PR_OBJECT(BtShape, BtApp)

  static constexpr float MIN_SCALE = 0.25f;
  static constexpr float MAX_SCALE = 1.5f;
  static constexpr float SHAPE_TIME = 1.0f;  // seconds

  // A new shape: each axis drawn from [0.25, 1.5], in the order x, y, z.
  static engine::Vector3 RandomShape();

  void Action() override;
};

}  // namespace Tovrin
