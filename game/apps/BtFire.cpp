/*
 * Throws one fire ball from above the phone, or three when upgraded, and books a timer for each
 * that shrinks and removes it if it is still there. Start fills the table of sideways forces that
 * Action reads by ball index.
 */
#include "game/apps/BtFire.h"

#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/TransformTweens.h"
#include "game/flow/Game.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/services/TRManager.h"
#include "game/world/Map.h"

namespace Tovrin {

PR_REGISTER(BtFire)

void BtFire::Start() {
  BtApp::Start();
  // The order matters: the plain app throws only ball 0, which must be the straight one.
  fireBalls.push_back(0.0f);
  fireBalls.push_back(-SIDE_FORCE);
  fireBalls.push_back(SIDE_FORCE);
}

void BtFire::Action() {
  BtApp::Action();
  if (auto hub = trManager()) hub->PlayEffect("Fire", 1.0f, engine::Random::Range(0.8f, 1.0f), "", 0.03f);
  const auto p = player();
  Character* character = p ? p->character.get() : nullptr;
  if (!character || !fireBall) return;
  const auto g = game();
  engine::Transform* parent = g && g->map ? g->map->transform() : nullptr;
  engine::Transform* from = character->transform();
  const int n = isUpgraded ? 3 : 1;
  for (int i = 0; i < n; ++i) {
    engine::GameObject* ball =
        engine::Instantiate(fireBall.get(), from->position() + engine::Vec3::up, from->rotation(), parent);
    if (!ball) continue;
    const float side = static_cast<size_t>(i) < fireBalls.size() ? fireBalls[static_cast<size_t>(i)] : 0.0f;
    engine::Ref<engine::Rigidbody> rb = ball->GetComponent<engine::Rigidbody>();
    // The push uses fixed axes, not the phone's own, so the phone's rotation turns the ball but
    // not its throw. Ball 1 of an upgraded tap gets 100 to the left, 100 up and 500 forward.
    if (rb)
      rb->AddForce(engine::Vec3::forward * FORWARD_FORCE + engine::Vec3::up * UP_FORCE + engine::Vec3::right * side,
                   engine::ForceMode::Force);
    // The ball may be gone before the four seconds are over, so the timer holds a Ref to its body
    // and tests it first.
    InvokeCallback(FLIGHT_TIME, [this, rb] {
      if (rb) DestroyFireBall(rb->gameObject());
    });
  }
}

void BtFire::DestroyFireBall(engine::GameObject* ball) {
  if (!ball || ball->isDestroyed()) return;
  engine::Ref<engine::GameObject> ref(ball);
  engine::DOScale(ball->transform(), engine::Vector3(SHRUNK_SCALE), SHRINK_TIME).OnComplete([ref] {
    if (ref) engine::Object::Destroy(ref.get());
  });
}

}  // namespace Tovrin
