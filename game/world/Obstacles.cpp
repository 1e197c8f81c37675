/*
 * Decides at creation whether an obstacle stays on the road, then turns contact with the phone
 * into a bounce, a broken obstacle or the end of the run. Physics contacts enter through
 * OnCollisionEnter, while CrashIfPressed makes its own overlap query; both end a run through
 * Crash, which stops the phone at once and calls Lose on the game after LOSE_DELAY. The timed
 * animation speeds and the scaling rest on values stored earlier, baseAnimSpeed and previousSIze,
 * so those must be set first.
 */
#include "game/world/Obstacles.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/ProjectSettings.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/TransformTweens.h"
#include "game/flow/Game.h"
#include "game/player/Cam.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/services/TRManager.h"
#include "game/world/Map.h"

namespace Tovrin {

PR_REGISTER(Obstacles)

Difficulty Obstacles::AllowedDifficulty(bool easierV2, bool harder) {
  // The easier switch wins when both are on: (true, true) gives Easy.
  if (easierV2) return Difficulty::Easy;
  return harder ? Difficulty::Hard : Difficulty::Normal;
}

void Obstacles::Awake() {
  TRBehaviour::Awake();
  // Without a game (a template looked at by a tool) the fixed switches apply:
  // not easier, harder.
  auto g = game();
  FilterByDifficulty(g ? g->ABEasierV2() : false, g ? g->ABHarder() : true);
}

void Obstacles::FilterByDifficulty(bool easierV2, bool harder) {
  // Compares enum values as numbers, so Difficulty must stay ordered from easiest to hardest.
  if (static_cast<int>(AllowedDifficulty(easierV2, harder)) < static_cast<int>(difficulty)) {
    gameObject()->SetActive(false);
    return;
  }
  animator = GetComponent<engine::Animator>();
  if (easierV2) baseAnimSpeed = EASIER_ANIM_SPEED;
  AnimSpeed(1.0f, 1.0f);
}

void Obstacles::Start() { previousSIze = transform()->lossyScale(); }

void Obstacles::OnCollisionEnter(const engine::Collision& collision) {
  if (!collision.gameObject || !collision.gameObject->CompareTag("Player")) return;
  auto p = player();
  Character* character = p ? p->character.get() : nullptr;
  if (!character) return;
  if (character->invincible) {
    if (isDestructible) {
      DestroyObstacle();
    } else if (character->rb) {
      character->rb->AddForce(BOUNCE_IMPULSE, engine::ForceMode::Impulse);
    }
    return;
  }
  Crash();
}

bool Obstacles::CrashIfPressed(Character& phone) {
  engine::CapsuleCollider* body = phone.col.get();
  const int layer = engine::LayerMask::NameToLayer("Obstacle");
  // The layer test also guards the mask below, since shifting by a negative count is undefined.
  if (!body || layer < 0) return false;
  // The capsule's two end spheres, a hair larger: what they touch, the phone touches.
  engine::Transform* t = body->transform();
  const engine::Vector3 scale = glm::abs(t->lossyScale());
  const float r = body->radius() * std::max(scale.x, scale.z);
  // Distance from the capsule's centre to each end sphere's centre. With radius 0.5, height 2 and
  // scale 1 it is 2 * 0.5 - 0.5 = 0.5; a capsule shorter than its diameter gives 0, a single
  // sphere tested twice.
  const float reach = std::max(0.0f, body->height() * scale.y * 0.5f - r);
  engine::Collider* hits[8];
  for (const float end : {-reach, reach}) {
    const engine::Vector3 at = t->TransformPoint(body->center()) + t->up() * end;
    const int n = engine::Physics::OverlapSphereNonAlloc(at, r + PRESS_MARGIN, hits, 1u << layer,
                                                         engine::QueryTriggerInteraction::Ignore);
    for (int i = 0; i < n; ++i) {
      Obstacles* o = hits[i]->GetComponent<Obstacles>();
      if (!o)
        if (engine::Rigidbody* rb = hits[i]->attachedRigidbody()) o = rb->GetComponent<Obstacles>();
      if (!o || o->gameObject()->isDestroyed()) continue;
      o->Crash();
      return true;
    }
  }
  return false;
}

void Obstacles::Crash() {
  auto p = player();
  Character* character = p->character.get();
  if (auto c = cam()) c->CamShakeHeavy();
  character->runSpeed = 0;
  // A path tween left running would go on moving the phone after the crash.
  if (p->tweenPath.IsActive()) p->tweenPath.Kill();
  if (engine::Rigidbody* rb = character->rb) {
    rb->SetAngularVelocity(engine::Vec3::zero);
    // Rotation has to be released before the force, or the body could not tumble.
    rb->SetFreezeRotation(false);
    rb->AddForce(CRASH_FORCE, engine::ForceMode::Force);
  }
  if (character->animator) character->animator->SetEnabled(false);
  // Only the first fatal hit of a run is heard.
  if (p->canUseApps)
    if (auto hub = trManager()) hub->PlayEffect("Death", 1.0f, "", 0.03f);
  // Cleared only after the sound's test above; the other way round no crash would be heard.
  p->canUseApps = false;
  // The level keeps the pending loss, not this obstacle: a fire ball or a helper's
  // shot already on its way may still break the obstacle within the half second,
  // and the run must end all the same. A new level (the map rebuilt at Home) drops it.
  auto g = game();
  TRBehaviour* owner = g && g->map ? static_cast<TRBehaviour*>(g->map.get()) : this;
  owner->InvokeCallback(LOSE_DELAY, [] {
    if (auto gm = game()) gm->Lose();
  });
}

void Obstacles::DestroyObstacle() {
  // A fire ball and the phone may both break it in one physics step: once is enough.
  if (gameObject()->isDestroyed()) return;
  auto g = game();
  Map* map = g ? g->map.get() : nullptr;
  if (map) {
    auto& list = map->obstacles;
    engine::GameObject* self = gameObject();
    // Leaves the map's list before the object is destroyed, so later searches of that list no
    // longer meet it.
    list.erase(std::remove_if(list.begin(), list.end(), [self](const auto& o) { return o.raw() == self; }),
               list.end());
  }
  if (auto c = cam()) c->CamShakeStrong();
  if (fxDestroy) {
    // The effect hangs under the map, not under this obstacle, which is about to be destroyed.
    engine::Transform* parent = map ? map->transform() : nullptr;
    engine::Instantiate(fxDestroy.get(), transform()->position(), fxDestroy->transform()->rotation(), parent);
  }
  if (auto hub = trManager()) hub->SoftImpact(0.03f, "");
  engine::Object::Destroy(gameObject());
}

void Obstacles::AnimSpeed(float time, float mult) {
  // Scales the base speed, not the current one, so repeated calls do not compound: base 0.75 with
  // mult 0.5 gives 0.375 each time.
  const float speed = baseAnimSpeed * mult;
  if (animator) animator->speed = speed;

  // Without this, a 2 s call followed 1 s later by another would be restored at 2 s instead of 3
  // s.
  StopRoutine(rootAnimRoutine);
  rootAnimRoutine = InvokeCallback(time, [this] {
    if (animator) animator->speed = baseAnimSpeed;
  });

  for (const auto& h : childAnimRoutines) StopRoutine(h);
  _animScratch.clear();
  GetComponentsInChildren(_animScratch, false);
  childAnimRoutines.assign(_animScratch.size(), engine::RoutineHandle{});
  for (size_t i = 0; i < _animScratch.size(); ++i) {
    engine::Animator* a = _animScratch[i];
    if (a == animator.get()) continue;
    a->speed = speed;
    // The child may be gone when the time is up, so the callback holds a Ref and tests it.
    childAnimRoutines[i] = InvokeCallback(time, [this, ref = engine::Ref<engine::Animator>(a)] {
      if (ref) ref->speed = baseAnimSpeed;
    });
  }
  _animScratch.clear();
}

void Obstacles::BackTime() {
  engine::Transform* t = transform();
  // Starts from the current scale: 1.8 shrinks to 1, and a second call would shrink it further.
  engine::DOScale(t, t->localScale() / BACKTIME_FACTOR, 0.5f).SetEase(engine::Ease::InExpo);
}

void Obstacles::StopBackTime() {
  engine::DOScale(transform(), previousSIze, 1.0f).SetEase(engine::Ease::InExpo);
}

}  // namespace Tovrin
