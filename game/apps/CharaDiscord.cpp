/*
 * The character claims an obstacle on the map, flies forward every frame and looks for another
 * target when its own is gone. Its life ends in one of two ways: a burst on the spot when no
 * target is left, or a collision that destroys both it and the obstacle hit. The claim is a flag
 * on the obstacle shared by all characters, so it must be given back when another obstacle is hit.
 */
#include "game/apps/CharaDiscord.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "game/apps/PhoneMoves.h"
#include "game/flow/Game.h"
#include "game/player/Cam.h"
#include "game/player/Character.h"
#include "game/world/Map.h"
#include "game/world/Obstacles.h"

namespace Tovrin {

PR_REGISTER(CharaDiscord)

void CharaDiscord::Start() { ChooseTarget(); }

void CharaDiscord::Update() {
  engine::Transform* t = transform();
  // The heading is set once, when the target is chosen, and is not corrected in flight. Scaling by
  // the frame time keeps the pace at 30 metres per second by default, whatever the frame rate.
  t->SetPosition(t->position() + t->forward() * (speed * engine::Time::deltaTime()));
  if (_selected && TargetGone()) {
    // Cleared before choosing, so the flag is true again only if a new target is found.
    _selected = false;
    ChooseTarget();
  }
}

void CharaDiscord::ChooseTarget() {
  if (_spent) return;
  const auto g = game();
  Map* map = g ? g->map.get() : nullptr;
  const Character* phone = PhoneMoves::Phone();
  const engine::Vector3 from = transform()->position();
  // Without a phone the character's own position marks what counts as ahead.
  const float phoneZ = phone ? phone->transform()->position().z : from.z;
  engine::GameObject* best = nullptr;
  Obstacles* bestObstacle = nullptr;
  float bestDistance = NO_TARGET_DISTANCE;
  if (map)
    for (const auto& ref : map->obstacles) {
      engine::GameObject* entry = ref.get();
      if (!entry || entry->isDestroyed() || !entry->activeInHierarchy()) continue;
      Obstacles* o = entry->GetComponentInChildren<Obstacles>();
      if (!o) continue;
      const engine::Vector3 at = entry->transform()->position();
      const float d = engine::Distance(from, at);
      // Distance is measured from the character but "ahead" from the phone: with the phone at z
      // 10, an obstacle at z 9 is refused however near the character it is.
      if (d < bestDistance && at.z > phoneZ && !o->isTargeted) {
        best = entry;
        bestObstacle = o;
        bestDistance = d;
      }
    }
  // Only the obstacle finally chosen is claimed: a nearer one found later in the scan
  // leaves the ones it displaced free for the next character.
  if (best) {
    _target = best;
    _selected = true;
    bestObstacle->isTargeted = true;
    transform()->LookAt(best->transform()->position());
  }
  // True here when the scan found nothing and the previous target, if there was one, is gone too.
  if (TargetGone()) {
    Burst(from);
    _spent = true;
    engine::Object::Destroy(gameObject());
  }
}

void CharaDiscord::OnCollisionEnter(const engine::Collision& collision) {
  if (_spent || !collision.gameObject || collision.gameObject->isDestroyed()) return;
  Obstacles* hit = collision.gameObject->GetComponentInChildren<Obstacles>();
  if (!hit) return;  // the road, a gate: fly on
  // Set before anything is destroyed, so a further contact returns early and one character takes a
  // single obstacle with it.
  _spent = true;
  if (!TargetGone()) {
    // Spent on another obstacle: the one it was after is free again.
    Obstacles* claimed = _target->GetComponentInChildren<Obstacles>();
    // When the obstacle hit is the claimed one, the flag can stay, since that obstacle is about to
    // go.
    if (claimed && claimed != hit) claimed->isTargeted = false;
  }
  Burst(hit->transform()->position());
  if (auto c = cam()) c->CamShake(SHAKE_TIME, SHAKE_STRENGTH);
  engine::GameObject* gone = hit->gameObject();
  const auto g = game();
  if (Map* map = g ? g->map.get() : nullptr) {
    auto& list = map->obstacles;
    // Taken off the map's list before it is destroyed, so later scans of the list no longer meet
    // it.
    list.erase(std::remove_if(list.begin(), list.end(), [gone](const auto& o) { return o.raw() == gone; }),
               list.end());
  }
  // Outright: the chat character's burst is the obstacle's end, not its own breaking.
  engine::Object::Destroy(gone);
  engine::Object::Destroy(gameObject());
}

void CharaDiscord::Burst(const engine::Vector3& at) {
  if (fxExplose) engine::Instantiate(fxExplose.get(), at, fxExplose->transform()->rotation(), PhoneMoves::MapParent());
}

}  // namespace Tovrin
