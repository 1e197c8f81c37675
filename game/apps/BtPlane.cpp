#include "game/apps/BtPlane.h"

#include "engine/tween/TransformTweens.h"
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
  engine::DORotate(t, engine::Vector3(90, 0, 0), NOSE_DOWN_TIME, engine::RotateMode::Fast);
  engine::DORotate(t, engine::Vector3(0, 0, 0), LEVEL_OFF_TIME, engine::RotateMode::Fast).SetDelay(LEVEL_OFF_DELAY);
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
