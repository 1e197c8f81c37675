#include "game/apps/BtPlane.h"

#include <algorithm>

#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"
#include "game/apps/PhoneMoves.h"
#include "game/player/Character.h"

namespace Tovrin {

PR_REGISTER(BtPlane)

void BtPlane::Action() {
  BtApp::Action();
  Character* c = PhoneMoves::Phone();
  if (!c) return;
  // From here only the pushes move the phone forward.
  c->runSpeed = 0;
  engine::Transform* t = c->transform();
  // The flight's pose is written every frame from its own clock: the running phone
  // puts itself upright on every physics step, and a pose tweened only while it
  // changes would snap upright between the nose-down and the level-off.
  _pose.Kill();
  _pose = engine::Tweens::Float(0.0f, FLIGHT_POSE_TIME, FLIGHT_POSE_TIME, [body = engine::Ref<engine::Transform>(t)](float s) {
            if (body) body->SetLocalEulerAngles(engine::Vector3(FlightPitch(s), body->localEulerAngles().y, 0));
          }).SetEase(engine::Ease::Linear);
  PhoneMoves::Stop(*c);
  PhoneMoves::Sound("Woosh2");
  TakeOffWings();
  if (fxPlane) _wings = engine::Instantiate(fxPlane.get(), t, false);
  // The push is decided now: an upgrade that lands during the flight changes nothing.
  const engine::Vector3 push =
      engine::Vec3::forward * PUSH_FORCE + (isUpgraded ? UPGRADED_EXTRA_PUSH : engine::Vec3::zero);
  const float pushAt = isUpgraded ? UPGRADED_PUSH_AT : PUSH_AT;
  const float landAt = isUpgraded ? UPGRADED_LAND_AT : LAND_AT;
  PhoneMoves::Push(*c, engine::Vec3::up * TAKE_OFF_FORCE);
  InvokeCallback(SPEED_LINES_AT, [] { PhoneMoves::SpeedLines(true); });
  InvokeCallback(ENGINE_SOUND_AT, [] { PhoneMoves::Sound("Plane"); });
  InvokeCallback(pushAt, [push] {
    if (Character* phone = PhoneMoves::Phone()) PhoneMoves::Push(*phone, push);
  });
  InvokeCallback(landAt, [this] {
    if (Character* phone = PhoneMoves::Phone()) phone->NormalSpeed();
    PhoneMoves::SpeedLines(false);
    TakeOffWings();
  });
}

float BtPlane::FlightPitch(float s) {
  if (s < NOSE_DOWN_TIME) return NOSE_DOWN_PITCH * engine::Eases::Evaluate(engine::Ease::OutQuad, s / NOSE_DOWN_TIME);
  if (s < LEVEL_OFF_DELAY) return NOSE_DOWN_PITCH;
  const float u = std::min(1.0f, (s - LEVEL_OFF_DELAY) / LEVEL_OFF_TIME);
  return NOSE_DOWN_PITCH * (1.0f - engine::Eases::Evaluate(engine::Ease::OutQuad, u));
}

void BtPlane::TakeOffWings() {
  if (_wings) engine::Object::Destroy(_wings.get());
  _wings = nullptr;
}

void BtPlane::OnDisable() {
  BtApp::OnDisable();
  // The landing will not come (the button's callbacks stop with it): the phone must
  // not keep its wings into the next run.
  TakeOffWings();
}

void BtPlane::OnTeardownNotQuitting() { TakeOffWings(); }

}  // namespace Tovrin
