// HHunter: the hunter. It waits just beyond the left edge of the screen; when it acts
// it leans in and shoots the nearest obstacles ahead one by one, a quarter second
// apart, then leans away and leaves.
#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "game/world/HelperBase.h"

namespace Tovrin {

class HHunter : public HelperBase {
  PR_OBJECT(HHunter, HelperBase)

  static constexpr engine::Vector3 WAIT_AT{-0.3f, 0.3f, 2.5f};  // viewport x, y; metres deep
  static constexpr float LEAN = 20.0f;              // degrees about z
  static constexpr float LEAN_IN_TIME = 1.0f;       // seconds
  static constexpr float LEAN_OUT_TIME = 2.0f;      // seconds
  static constexpr float SHOT_PAUSE = 0.25f;        // seconds between shots
  static constexpr float BULLET_TIME = 0.4f;        // seconds to the target

  // The most obstacles it shoots.
  int shots = 3;
  engine::Ref<engine::GameObject> bullet;
  engine::Ref<engine::Transform> gun;

  static void DeclareFields(engine::FieldBuilder<HHunter>& f) {
    f.Field("shots", &HHunter::shots).Field("bullet", &HHunter::bullet).Field("gun", &HHunter::gun);
  }

  void Action() override;
  void NegativeAction() override;

 protected:
  void Awake() override;

 private:
  void Shoot(size_t i);
  void LeaveAfterShots();

  std::vector<engine::Ref<engine::GameObject>> _targets;
  engine::Vector3 _noted{0, 0, 0};
  bool _acting = false;
};

}  // namespace Tovrin
