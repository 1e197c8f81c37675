/*
 * Plays a timed chain: Action turns the thief for two seconds, the end of that calls Run, and Run
 * starts both the move off screen and the delayed Steal. Positions are given in viewport terms and
 * the thief is parented to the camera, so it keeps pace with the view. The completion callbacks
 * hold a Ref and test it before use.
 */
#include "game/world/HThief.h"

#include "engine/tween/TransformTweens.h"
#include "game/player/Player.h"

namespace Tovrin {

PR_REGISTER(HThief)

void HThief::Awake() {
  HelperBase::Awake();
  animator = GetComponentInChildren<engine::Animator>(true);
  RideCamera();
  transform()->SetPosition(ViewportPoint(WAIT_AT.x, WAIT_AT.y, WAIT_AT.z));
}

void HThief::Action() {
  if (_acting) return;
  _acting = true;
  engine::Transform* t = transform();
  const engine::Vector3 noted = engine::QuatToEuler(t->rotation());
  // HelperBase::OnDestroy kills tweens by transform, so targeting the sequence at t stops it when
  // the thief is removed in mid-shuffle.
  engine::Sequence s = engine::Tweens::Sequence();
  s.Append(engine::DORotate(t, noted - engine::Vector3(0, 0, SHUFFLE), SHUFFLE_TIME))
      .Append(engine::DORotate(t, noted, SHUFFLE_TIME))
      .SetTarget(t);
  s.OnComplete([self = engine::Ref<HThief>(this)] {
    if (self) self->Run();
  });
}

void HThief::Run() {
  engine::Transform* t = transform();
  engine::Vector3 start = ViewportPoint(WAIT_AT.x, WAIT_AT.y, WAIT_AT.z);
  start.y = 0;
  t->SetPosition(start);
  t->SetForward(engine::Vec3::left);
  if (animator) animator->SetBool("Run", true);
  engine::Vector3 exit = ViewportPoint(EXIT_AT.x, EXIT_AT.y, EXIT_AT.z);
  exit.y = 0;
  const engine::Transform* parent = t->parent();
  // DOLocalMove works in the parent's space, so the world exit point must be converted once
  // RideCamera has parented the thief.
  if (parent) exit = parent->InverseTransformPoint(exit);
  InvokeCallback(STEAL_AFTER, [] { Steal(); });
  engine::DOLocalMove(t, exit, RUN_TIME).OnComplete([self = engine::Ref<HThief>(this)] {
    if (self) engine::Object::Destroy(self->gameObject());
  });
}

void HThief::Steal() {
  const auto p = player();
  engine::Transform* area = p ? p->appPos.get() : nullptr;
  if (!area) return;
  // The newest app is the last child still on the phone.
  engine::Transform* app = nullptr;
  // A destroyed app can still be a child here: with four children and the last one destroyed,
  // index 2 is taken.
  for (int i = area->childCount() - 1; i >= 0 && !app; --i)
    if (!area->GetChild(i)->gameObject()->isDestroyed()) app = area->GetChild(i);
  if (!app) return;
  // The stolen app spins away on its own: it vanishes even when the thief is already gone.
  engine::Ref<engine::GameObject> go(app->gameObject());
  engine::Sequence s = engine::Tweens::Sequence();
  s.Append(engine::DOLocalRotate(app, engine::Vector3(0, 0, 1080), SPIN_TIME, engine::RotateMode::FastBeyond360))
      .Append(engine::DOScale(app, 0.0f, VANISH_TIME).SetEase(engine::Ease::InOutBounce))
      .SetTarget(app);
  s.OnComplete([go] {
    if (go) engine::Object::Destroy(go.get());
  });
}

void HThief::NegativeAction() { engine::Object::Destroy(gameObject()); }

}  // namespace Tovrin
