#include "game/apps/BtLandscape.h"

#include "engine/tween/TransformTweens.h"
#include "game/flow/Game.h"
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
    engine::DOScale(ground, engine::Vector3(s.x + GROUND_WIDEN, s.y, s.z), WIDEN_TIME).SetEase(engine::Ease::OutBack);
  }
}

}  // namespace Tovrin
