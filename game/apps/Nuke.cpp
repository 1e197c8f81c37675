/*
 * Moves the bomb to its local origin, then breaks the obstacles around this object's position.
 * Start begins the fall, whose completion calls Explode; OnDestroy cancels a fall still running.
 */
#include "game/apps/Nuke.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/tween/TransformTweens.h"
#include "game/flow/Game.h"
#include "game/player/Cam.h"
#include "game/world/Map.h"
#include "game/world/Obstacles.h"

namespace Tovrin {

PR_REGISTER(Nuke)

void Nuke::Start() {
  // With no bomb object there is nothing to animate, so the blast comes at once.
  if (!_nuke) {
    Explode();
    return;
  }
  engine::DOLocalMove(_nuke->transform(), engine::Vec3::zero, TimeToFall)
      .SetTarget(this)
      .OnComplete([self = engine::Ref<Nuke>(this)] {
        if (self) self->Explode();
      });
}

void Nuke::Explode() {
  if (_nukeMesh) _nukeMesh->SetActive(false);
  if (_vfxExplosionNuke) _vfxExplosionNuke->SetActive(true);
  if (auto c = cam()) c->CamShakeHeavy();
  const auto g = game();
  Map* map = g ? g->map.get() : nullptr;
  // Gathered first: breaking an obstacle takes its colliders out of the world.
  const std::vector<engine::Collider*> hits = engine::Physics::OverlapSphere(transform()->position(), AreaOfEffect);
  // Refs instead of raw pointers let the loop skip a collider that an earlier break has destroyed.
  std::vector<engine::Ref<engine::Collider>> colliders(hits.begin(), hits.end());
  for (const auto& c : colliders) {
    if (!c) continue;
    engine::GameObject* go = c->gameObject();
    Obstacles* o = go->GetComponent<Obstacles>();
    // The collider may sit on a child of the obstacle.
    if (!o) o = go->GetComponentInParent<Obstacles>(true);
    if (!o) continue;
    // Read before the break, which may take the collider away.
    const engine::Vector3 at = c->transform()->position();
    o->DestroyObstacle();
    if (_vfxExplose) {
      engine::GameObject* fx = engine::Instantiate(_vfxExplose.get(), at, _vfxExplose->transform()->rotation(),
                                                   map ? map->transform() : nullptr);
      if (fx) engine::Object::Destroy(fx, EXPLOSE_LIFETIME);
    }
  }
}

void Nuke::OnDestroy() {
  // Matches the SetTarget(this) of the fall.
  engine::Tweens::Kill(this);
  engine::Tweens::Kill(transform());
  TRBehaviour::OnDestroy();
}

}  // namespace Tovrin
