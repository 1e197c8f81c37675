/*
 * A tap plays a sound and tweens the phone's first child, not its root, to a random scale; without
 * a phone or a child only the sound plays.
 */
#include "game/apps/BtShape.h"

#include "engine/core/Random.h"
#include "engine/tween/TransformTweens.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/services/TRManager.h"

namespace Tovrin {

PR_REGISTER(BtShape)

engine::Vector3 BtShape::RandomShape() {
  // Each axis is drawn on its own, so proportions change: 0.25, 1.5, 0.25 gives a tall, thin
  // phone.
  const float x = engine::Random::Range(MIN_SCALE, MAX_SCALE);
  const float y = engine::Random::Range(MIN_SCALE, MAX_SCALE);
  const float z = engine::Random::Range(MIN_SCALE, MAX_SCALE);
  return {x, y, z};
}

void BtShape::Action() {
  BtApp::Action();
  if (auto hub = trManager()) hub->PlayEffect("Shape", 1.0f, "", 0.03f);
  const auto p = player();
  const Character* character = p ? p->character.get() : nullptr;
  engine::Transform* t = character ? character->transform() : nullptr;
  if (!t || t->childCount() == 0) return;
  // The elastic ease overshoots, so the scale can briefly pass the drawn values.
  engine::DOScale(t->GetChild(0), RandomShape(), SHAPE_TIME).SetEase(engine::Ease::InOutElastic);
}

}  // namespace Tovrin
