// CharaDiscord: one little chat character launched by the chat app. On its first
// frame it picks the nearest obstacle ahead of the phone that no other character has
// claimed, claims it, turns to it and flies straight at it; the first obstacle it
// touches goes with it. If its obstacle vanishes first it picks another, and with
// nothing left to pick it bursts harmlessly where it is.
#pragma once
#include "engine/core/GameObject.h"
#include "game/foundation/TRBehaviour.h"

namespace Tovrin {

class CharaDiscord : public TRBehaviour {
  PR_OBJECT(CharaDiscord, TRBehaviour)

  static constexpr float NO_TARGET_DISTANCE = 9999.0f;  // metres
  static constexpr float SHAKE_TIME = 0.3f;             // seconds
  static constexpr float SHAKE_STRENGTH = 0.3f;

  engine::Ref<engine::GameObject> fxExplose;
  // Flight speed, metres per second.
  float speed = 30.0f;

  static void DeclareFields(engine::FieldBuilder<CharaDiscord>& f) {
    f.Field("fxExplose", &CharaDiscord::fxExplose).Field("speed", &CharaDiscord::speed);
  }

  // Picks and claims the nearest free obstacle ahead of the phone, or bursts.
  void ChooseTarget();
  // The obstacle entry it flies at (none until chosen).
  engine::GameObject* target() const { return _target.get(); }

  void OnCollisionEnter(const engine::Collision& collision) override;

 protected:
  void Start() override;
  void Update() override;

 private:
  bool TargetGone() const { return !_target || _target->isDestroyed(); }
  void Burst(const engine::Vector3& at);

  engine::Ref<engine::GameObject> _target;
  bool _selected = false;
  bool _spent = false;
};

}  // namespace Tovrin
