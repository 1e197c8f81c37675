// BtElec: the lightning app. A tap strikes the nearest obstacle ahead of the phone
// (within 100 units, more than half a unit ahead) and it vanishes at once; the
// upgraded app strikes the three nearest, one after the other.
#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "game/apps/BtApp.h"

namespace Tovrin {

class BtElec : public BtApp {
  PR_OBJECT(BtElec, BtApp)

  static constexpr float SEARCH_RANGE = 100.0f;  // metres
  static constexpr float MIN_AHEAD = 0.5f;       // metres ahead of the phone, exclusive
  static constexpr float SHAKE_TIME = 0.2f;      // seconds
  static constexpr float SHAKE_STRENGTH = 0.2f;

  engine::Ref<engine::GameObject> fxElec;
  // The strikes of the activation in progress, including the ones that found nothing.
  std::vector<engine::Ref<engine::GameObject>> obstacleToDestroy;

  static void DeclareFields(engine::FieldBuilder<BtElec>& f) { f.Field("fxElec", &BtElec::fxElec); }

  void Action() override;
  // The obstacle the next strike hits: the nearest one ahead, or none.
  engine::GameObject* SearchForNearest() const;
};

}  // namespace Tovrin
