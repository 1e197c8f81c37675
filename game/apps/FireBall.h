// FireBall: a ball of fire thrown down the road by the fire app. The first obstacle it
// hits bursts into flames and is destroyed, and the ball with it; anything else
// (the road, a gate's post) it bounces off and flies on.
#pragma once
#include "engine/core/GameObject.h"
#include "game/foundation/TRBehaviour.h"

namespace engine {
class Rigidbody;
}

namespace Tovrin {

class FireBall : public TRBehaviour {
  PR_OBJECT(FireBall, TRBehaviour)

  static constexpr float SHAKE_TIME = 0.3f;      // seconds
  static constexpr float SHAKE_STRENGTH = 0.3f;

  engine::Ref<engine::GameObject> fxExplose;
  // Pull towards the road on top of gravity, in metres per second squared: the throw
  // leaves the phone fast and slightly upwards, and this keeps the ball low enough
  // to meet the blocks ahead instead of sailing over them.
  float extraGravity = 0.0f;

  static void DeclareFields(engine::FieldBuilder<FireBall>& f) {
    f.Field("fxExplose", &FireBall::fxExplose).Field("extraGravity", &FireBall::extraGravity);
  }

  void OnCollisionEnter(const engine::Collision& collision) override;

 protected:
  void Awake() override;
  void FixedUpdate() override;

 private:
  engine::Ref<engine::Rigidbody> _rb;
  bool _spent = false;
};

}  // namespace Tovrin
