#include "game/world/SideRoad.h"

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "game/player/Cam.h"
#include "game/player/CameraFollow.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/world/PlayerContact.h"

namespace Tovrin {

PR_REGISTER(SideRoad)

void SideRoad::ToggleTriggers(bool value) {
  trigger = GetComponent<engine::BoxCollider>();
  if (trigger) trigger->SetEnabled(value);
}

void SideRoad::OnTriggerEnter(engine::Collider* other) {
  if (!IsPlayerCollider(other)) return;
  auto p = player();
  if (!p || !p->canUseApps) return;
  Character* character = p->character.get();
  engine::Rigidbody* rb = character ? character->rb.get() : nullptr;
  if (!rb) return;
  if (path.empty()) {
    engine::Debug::LogError("[SideRoad] " + gameObject()->name + " has no waypoints: the phone runs on");
    return;
  }

  character->Freeze = true;
  p->canUseApps = false;
  auto c = cam();
  if (c && c->cameraFollow) c->cameraFollow->hardFollow = true;

  _points.clear();
  for (const auto& w : path)
    if (w) _points.push_back(w->position());

  p->tweenPath =
      engine::Tweens::Path(
          rb, [](engine::Rigidbody& b) { return b.position(); },
          [](engine::Rigidbody& b, const engine::Vector3& v) { b.MovePosition(v); }, _points, RIDE_TIME,
          engine::PathType::Linear, PATH_RESOLUTION)
          .SetEase(engine::Ease::Linear)
          .SetUpdate(engine::UpdateType::Fixed)
          .OnComplete([] {
            auto pl = player();
            if (!pl) return;
            auto cm = cam();
            if (cm && cm->cameraFollow) cm->cameraFollow->hardFollow = false;
            if (Character* ch = pl->character.get()) {
              ch->Freeze = false;
              // Carry on straight from where the path ended.
              ch->destination = ch->transform()->position();
            }
            pl->canUseApps = true;
          });
}

}  // namespace Tovrin
