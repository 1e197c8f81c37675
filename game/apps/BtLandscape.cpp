/*
 * Widens the level from a single tap by starting one-second tweens side by side: the camera
 * follower's bounds, the ground's x scale, and both curbs with a glow next to each. They share
 * matching distances, so the view and the road grow together. Without a map, only the camera part
 * and the "Landscape" effect run.
 */
#include "game/apps/BtLandscape.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "game/apps/PhoneMoves.h"
#include "game/flow/Game.h"
#include "game/player/Character.h"
#include "game/player/Cam.h"
#include "game/player/CameraFollow.h"
#include "game/services/TRManager.h"
#include "game/world/Map.h"

namespace Tovrin {

PR_REGISTER(BtLandscape)

void BtLandscape::Action() {
  BtApp::Action();
  // The camera's box opens by the tween's own steps, so it opens by exactly the same
  // amount at any frame rate.
  engine::Ref<CameraFollow> follow;
  if (const auto c = cam()) follow = c->cameraFollow;
  if (follow)
    engine::Tweens::Float(0.0f, CAMERA_WIDEN, WIDEN_TIME, [follow, last = 0.0f](float v) mutable {
      // Adding differences instead of setting bounds lets uses stack: two full runs move each
      // bound 2 x 0.325 = 0.65.
      const float step = v - last;
      last = v;
      if (!follow) return;
      follow->minP -= engine::Vec3::right * step;
      follow->maxP += engine::Vec3::right * step;
    }).SetTarget(follow.get());
  if (auto hub = trManager()) hub->PlayEffect("Landscape", 0.5f, 0.7f, "", 0.03f);
  const auto g = game();
  Map* map = g ? g->map.get() : nullptr;
  if (map && map->ground) {
    engine::Transform* ground = map->ground.get();
    const engine::Vector3 s = ground->localScale();
    // The scale counts as the road's width, so 0.65 more puts each edge 0.325 further out, the
    // same distance as the curbs.
    engine::DOScale(ground, engine::Vector3(s.x + GROUND_WIDEN, s.y, s.z), WIDEN_TIME).SetEase(engine::Ease::OutBack);
  }
  if (!map) return;
  engine::Transform* m = map->transform();
  for (const auto& [path, side] : {std::pair{"Decor/CurbL", -1.0f}, std::pair{"Decor/CurbR", 1.0f}}) {
    engine::Transform* curb = m->Find(path);
    if (curb) MoveOut(curb, side);
    Character* phone = PhoneMoves::Phone();
    if (!fxEdge || !phone) continue;
    // Along the road's edge, just inside the curb.
    const float x = curb ? curb->position().x - side * EDGE_INSET
                         : side * (map->ground ? map->ground->lossyScale().x * 0.5f : 3.5f);
    const engine::Vector3 at(x, 0, phone->transform()->position().z + EDGE_AHEAD);
    engine::GameObject* edge = engine::Instantiate(fxEdge.get(), at, engine::Quaternion(1, 0, 0, 0), m);
    if (!edge) continue;
    MoveOut(edge->transform(), side);
    // Waits 1.3 s, then narrows for 0.3 s with z kept at 1, so the glow thins to a line after its
    // outward move has ended.
    engine::DOScale(edge->transform(), engine::Vector3(0, 0, 1), 0.3f)
        .SetDelay(EDGE_LIFE - 0.3f)
        .OnComplete([ref = engine::Ref<engine::GameObject>(edge)] {
          if (ref) engine::Object::Destroy(ref.get());
        });
  }
}

void BtLandscape::MoveOut(engine::Transform* t, float side) {
  const engine::Vector3 p = t->position();
  engine::DOMove(t, engine::Vector3(p.x + side * CAMERA_WIDEN, p.y, p.z), WIDEN_TIME).SetEase(engine::Ease::OutBack);
}

}  // namespace Tovrin
