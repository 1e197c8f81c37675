/*
 * A tap makes the phone's body hop at once and schedules two more hops, all through the same jump
 * step. The callbacks hold a reference to the body, and a jump does nothing if that body is gone.
 */
#include "game/apps/BtWifi.h"

#include "engine/physics/Rigidbody.h"
#include "game/apps/PhoneMoves.h"
#include "game/player/Character.h"

namespace Tovrin {

PR_REGISTER(BtWifi)

void BtWifi::Action() {
  BtApp::Action();
  Character* c = PhoneMoves::Phone();
  if (!c || !c->rb) return;
  engine::Ref<engine::Rigidbody> rb = c->rb;
  rb->SetUseGravity(true);
  Jump(rb.get());
  PhoneMoves::Sound("Jump", 1.0f);
  InvokeCallback(SECOND_HOP, [this, rb] {
    Jump(rb.get());
    PhoneMoves::Sound("Jump", 1.2f);
  });
  InvokeCallback(THIRD_HOP, [this, rb] {
    PhoneMoves::Sound("Jump", 1.4f);
    Jump(rb.get());
  });
}

void BtWifi::Jump(engine::Rigidbody* rb) {
  if (!rb) return;
  if (fxWave)
    engine::Instantiate(fxWave.get(), rb->transform()->position() + engine::Vec3::up * WAVE_HEIGHT,
                        fxWave->transform()->rotation(), PhoneMoves::MapParent());
  // Clearing the velocity first makes each hop start from rest, so leftover falling or forward
  // speed neither weakens nor adds to the push.
  rb->SetVelocity(engine::Vec3::zero);
  rb->AddForce(engine::Vec3::up * HOP_UP_FORCE + engine::Vec3::forward * HOP_FORWARD_FORCE, engine::ForceMode::Force);
}

}  // namespace Tovrin
