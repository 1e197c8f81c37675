// HPirate: the pirate ship. When it acts it sails in from the right, far down the
// road, fires one cannon ball per muzzle at the nearest obstacles ahead, a quarter
// second apart, and sails out again. Each ball arcs onto its target and breaks it.
#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "game/world/HelperBase.h"

namespace Tovrin {

class HPirate : public HelperBase {
  PR_OBJECT(HPirate, HelperBase)

  static constexpr engine::Vector3 OFF_AT{1.3f, 0.7f, 100.0f};  // viewport x, y; metres deep
  static constexpr engine::Vector3 FIRE_AT{0.9f, 0.7f, 102.0f};
  static constexpr float SAIL_TIME = 1.0f;       // seconds in and out
  static constexpr float SHOT_PAUSE = 0.25f;     // seconds between shots
  static constexpr float BALL_TIME = 1.2f;       // seconds of a ball's arc
  static constexpr float BALL_ARC = 15.0f;       // metres of a ball's arc
  static constexpr float IMPACT_LIFETIME = 1.0f;  // seconds

  engine::Ref<engine::GameObject> cannonBall;
  std::vector<engine::Ref<engine::Transform>> cannonsHead;

  static void DeclareFields(engine::FieldBuilder<HPirate>& f) {
    f.Field("cannonBall", &HPirate::cannonBall).Field("cannonsHead", &HPirate::cannonsHead);
  }

  void Action() override;
  void NegativeAction() override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // The ship's place at a viewport point, on the water line, in the camera's space.
  engine::Vector3 LocalAt(const engine::Vector3& viewport) const;
  void Fire(size_t i);
  static void Land(const engine::Ref<engine::GameObject>& ball, const engine::Ref<engine::GameObject>& target);

  std::vector<engine::Ref<engine::GameObject>> _targets;
  std::vector<engine::Ref<engine::GameObject>> _balls;
  bool _acting = false;
};

}  // namespace Tovrin
