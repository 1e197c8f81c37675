#include "game/apps/FireBall.h"

#include <algorithm>

#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/flow/Game.h"
#include "game/player/Cam.h"
#include "game/world/Map.h"
#include "game/world/Obstacles.h"

namespace Tovrin {

PR_REGISTER(FireBall)

void FireBall::Awake() {
  TRBehaviour::Awake();
  _rb = GetComponent<engine::Rigidbody>();
}

void FireBall::FixedUpdate() {
  if (_rb && extraGravity > 0.0f) _rb->AddForce(engine::Vector3(0, -extraGravity, 0), engine::ForceMode::Acceleration);
}

void FireBall::OnCollisionEnter(const engine::Collision& collision) {
  // One obstacle a ball: a second contact in the same step finds the ball spent.
  if (_spent || !collision.gameObject) return;
  Obstacles* obstacle = collision.gameObject->GetComponent<Obstacles>();
  // An obstacle another ball broke in this step is as good as gone.
  if (!obstacle || collision.gameObject->isDestroyed()) return;
  _spent = true;
  const auto g = game();
  Map* map = g ? g->map.get() : nullptr;
  if (fxExplose)
    engine::Instantiate(fxExplose.get(), obstacle->transform()->position(), fxExplose->transform()->rotation(),
                        map ? map->transform() : nullptr);
  if (auto c = cam()) c->CamShake(SHAKE_TIME, SHAKE_STRENGTH);
  if (map) {
    auto& list = map->obstacles;
    engine::GameObject* hit = obstacle->gameObject();
    list.erase(std::remove_if(list.begin(), list.end(), [hit](const auto& o) { return o.raw() == hit; }), list.end());
  }
  obstacle->DestroyObstacle();
  engine::Object::Destroy(gameObject());
}

}  // namespace Tovrin
