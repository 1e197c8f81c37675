/*
 * Mirrors the phone's position across x = 0, waits at zero speed, then drives its rigidbody along
 * world z and breaks what it meets. Action only sets the speed; FixedUpdate does the moving. Both
 * physics callbacks feed Bump, which counts the hits and ends the runner.
 */
#include "game/world/HRunner.h"

#include "engine/anim/Animator.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/world/Obstacles.h"

namespace Tovrin {

PR_REGISTER(HRunner)

void HRunner::Awake() {
  HelperBase::Awake();
  rb = GetComponent<engine::Rigidbody>();
  const auto p = player();
  if (p && p->character) {
    // A phone at (1.5, 0, 40) puts the runner at (-1.5, 0, 38).
    const engine::Vector3 c = p->character->transform()->position();
    const engine::Vector3 at(-c.x, c.y, c.z - BEHIND);
    transform()->SetPosition(at);
    if (rb) rb->SetPosition(at);
  }
}

void HRunner::Action() {
  _runSpeed = runSpeed;
  if (auto* a = GetComponentInChildren<engine::Animator>(true)) a->SetBool("Run", true);
}

void HRunner::FixedUpdate() {
  // Until Action copies runSpeed, the speed is zero and the body is left alone.
  if (!rb || _runSpeed == 0.0f) return;
  rb->MovePosition(rb->position() + engine::Vec3::forward * (_runSpeed * engine::Time::fixedDeltaTime()));
}

void HRunner::OnCollisionEnter(const engine::Collision& collision) { Bump(collision.collider, collision.rigidbody); }

void HRunner::OnTriggerEnter(engine::Collider* other) { Bump(other, other ? other->attachedRigidbody() : nullptr); }

void HRunner::Bump(engine::Collider* other, engine::Rigidbody* body) {
  if (!other || gameObject()->isDestroyed()) return;
  engine::GameObject* hit = other->gameObject();
  static const int obstacleLayer = engine::LayerMask::NameToLayer("Obstacle");
  if (!hit || hit->layer() != obstacleLayer) return;
  Obstacles* o = hit->GetComponent<Obstacles>();
  if (!o && body) o = body->gameObject()->GetComponent<Obstacles>();
  if (o) o->DestroyObstacle();
  // Any object on the obstacle layer counts, even one without an Obstacles component. With
  // maxDestroy at 3, the first two hits return here and the third goes on to the effect and
  // Destroy.
  if (++counter < maxDestroy) return;
  if (destroyEffect)
    engine::Instantiate(destroyEffect.get(), transform()->position(), destroyEffect->transform()->rotation(), nullptr);
  engine::Object::Destroy(gameObject());
}

void HRunner::NegativeAction() { engine::Object::Destroy(gameObject()); }

}  // namespace Tovrin
