// HRunner: the runner. It turns up on the other side of the road, just behind the
// phone, and stands; when it acts it charges down the road and knocks down the
// obstacles it runs into, leaving in a puff after its last one.
#pragma once
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "game/world/HelperBase.h"

namespace Tovrin {

class HRunner : public HelperBase {
  PR_OBJECT(HRunner, HelperBase)

  static constexpr float BEHIND = 2.0f;  // metres behind the phone when it turns up

  // Current forward speed, metres per second.
  float _runSpeed = 0.0f;
  // The speed it takes on when it acts, metres per second.
  float runSpeed = 40.0f;
  // Obstacle hits after which it leaves.
  int maxDestroy = 3;
  engine::Ref<engine::GameObject> destroyEffect;
  engine::Ref<engine::Rigidbody> rb;
  int counter = 0;

  static void DeclareFields(engine::FieldBuilder<HRunner>& f) {
    f.Field("runSpeed", &HRunner::runSpeed)
        .Field("maxDestroy", &HRunner::maxDestroy)
        .Field("destroyEffect", &HRunner::destroyEffect);
  }

  void Action() override;
  void NegativeAction() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  // The runner's body is a trigger that charges through: entering an obstacle is its hit.
  void OnTriggerEnter(engine::Collider* other) override;

 protected:
  void Awake() override;
  void FixedUpdate() override;

 private:
  void Bump(engine::Collider* other, engine::Rigidbody* body);
};

}  // namespace Tovrin
