// BtFire: the fire app. A tap throws a fire ball down the road from just above the
// phone; the upgraded app throws three at once, straight, to the left and to the
// right. A ball that has hit nothing after four seconds shrinks away.
#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "game/apps/BtApp.h"

namespace Tovrin {

class BtFire : public BtApp {
  PR_OBJECT(BtFire, BtApp)

  static constexpr float FORWARD_FORCE = 500.0f;  // newtons, one physics step
  static constexpr float UP_FORCE = 100.0f;       // newtons, one physics step
  static constexpr float SIDE_FORCE = 100.0f;     // newtons, one physics step
  static constexpr float FLIGHT_TIME = 4.0f;      // seconds before an idle ball shrinks
  static constexpr float SHRINK_TIME = 0.5f;      // seconds
  static constexpr float SHRUNK_SCALE = 0.1f;

  engine::Ref<engine::GameObject> fireBall;
  // Sideways force of each ball, by ball index, in newtons.
  std::vector<float> fireBalls;

  static void DeclareFields(engine::FieldBuilder<BtFire>& f) { f.Field("fireBall", &BtFire::fireBall); }

  void Action() override;
  // Shrinks a ball that is still there and removes it.
  void DestroyFireBall(engine::GameObject* ball);

 protected:
  void Start() override;
};

}  // namespace Tovrin
