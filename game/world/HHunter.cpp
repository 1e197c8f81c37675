/*
 * Each step starts the next from a callback: Action picks the targets and tilts, Shoot calls
 * itself with a higher index until a stop condition holds, and LeaveAfterShots destroys the
 * hunter. The lean callbacks hold a Ref and test it, since the hunter may be gone before they run.
 */
#include "game/world/HHunter.h"

#include "engine/tween/TransformTweens.h"
#include "game/services/TRManager.h"

namespace Tovrin {

PR_REGISTER(HHunter)

void HHunter::Awake() {
  HelperBase::Awake();
  RideCamera();
  transform()->SetPosition(ViewportPoint(WAIT_AT.x, WAIT_AT.y, WAIT_AT.z));
  ReserveTargets(_targets);
}

void HHunter::Action() {
  if (_acting) return;
  _acting = true;
  TargetList(_targets);
  _noted = engine::QuatToEuler(transform()->rotation());
  engine::DORotate(transform(), _noted - engine::Vector3(0, 0, LEAN), LEAN_IN_TIME)
      .OnComplete([self = engine::Ref<HHunter>(this)] {
        if (self) self->Shoot(0);
      });
}

void HHunter::Shoot(size_t i) {
  // The shots end at the first target that is missing or went some other way.
  if (static_cast<int>(i) >= shots || i >= _targets.size() || !_targets[i] || _targets[i]->isDestroyed()) {
    LeaveAfterShots();
    return;
  }
  const engine::Ref<engine::GameObject> target = _targets[i];
  if (bullet && gun) {
    engine::GameObject* b = engine::Instantiate(bullet.get(), gun.get());
    if (auto hub = trManager()) hub->PlayEffect("Shoot", 0.35f, "", 0.03f);
    if (b) {
      engine::Ref<engine::GameObject> shot(b);
      engine::DOMove(b->transform(), target->transform()->position(), BULLET_TIME)
          .SetEase(engine::Ease::InQuad)
          .OnComplete([shot, target] {
            // A target broken by something else in the meantime costs only the bullet.
            Hit(target);
            if (shot) engine::Object::Destroy(shot.get());
          });
    }
  }
  // The next shot does not wait for the bullet, which flies 0.4 s: shot 1 leaves at 0.25 s, before
  // shot 0 lands. With three shots the index reaches 3 at 0.75 s and the hunter leaves.
  InvokeCallback(SHOT_PAUSE, [this, i] { Shoot(i + 1); });
}

void HHunter::LeaveAfterShots() {
  // Both leans are measured from _noted: a z of 0 went to -20 and now swings to 20.
  engine::DORotate(transform(), _noted + engine::Vector3(0, 0, LEAN), LEAN_OUT_TIME)
      .OnComplete([self = engine::Ref<HHunter>(this)] {
        if (self) engine::Object::Destroy(self->gameObject());
      });
}

void HHunter::NegativeAction() { engine::Object::Destroy(gameObject()); }

}  // namespace Tovrin
