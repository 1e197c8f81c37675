/*
 * Locks the player's controls and moves its rigidbody along the waypoints with a tween, whose
 * completion callback undoes the locks. The player's canUseApps flag doubles as the guard: entry
 * needs it set and then clears it, so another contact during the ride is ignored.
 */
#include "game/world/SideRoad.h"

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/RigidbodyTweens.h"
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
  // Checked before the locks go on, because this method takes them off only in the ride's
  // completion callback.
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
      engine::DOPath(rb, _points, RIDE_TIME, engine::PathType::Linear, PATH_RESOLUTION)
          .SetEase(engine::Ease::Linear)
          .OnComplete([] {
            // The callback captures nothing and looks the player and camera up again, so it does
            // not depend on this road still existing when the ride ends.
            auto pl = player();
            if (!pl) return;
            auto cm = cam();
            if (cm && cm->cameraFollow) cm->cameraFollow->hardFollow = false;
            Character* ch = pl->character.get();
            if (ch) ch->Freeze = false;
            pl->canUseApps = true;
            // Carry on straight from where the path ended.
            if (ch) ch->destination = ch->transform()->position();
          });
}

}  // namespace Tovrin
