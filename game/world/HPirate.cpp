/*
 * Action attaches the ship to the camera and sails it in, Fire steps through muzzles and targets
 * by one shared index, and Land deals with a ball on arrival. Balls are placed under the Game's
 * transform, not the ship, so _balls keeps track of them for OnDestroy. _acting is set once and
 * not reset, so a ship acts a single time.
 */
#include "game/world/HPirate.h"

#include "engine/render/ParticleSystem.h"
#include "engine/tween/TransformTweens.h"
#include "game/flow/Game.h"
#include "game/services/TRManager.h"

namespace Tovrin {

PR_REGISTER(HPirate)

engine::Vector3 HPirate::LocalAt(const engine::Vector3& viewport) const {
  engine::Vector3 w = ViewportPoint(viewport.x, viewport.y, viewport.z);
  // Height is dropped in world space, before the conversion, as the parent's own axes may be
  // tilted.
  w.y = 0;
  const engine::Transform* parent = transform()->parent();
  return parent ? parent->InverseTransformPoint(w) : w;
}

void HPirate::Awake() {
  HelperBase::Awake();
  // Made when the ship turns up, so that its act makes no list of its own.
  ReserveTargets(_targets);
  _balls.reserve(cannonsHead.size());
}

void HPirate::Action() {
  if (_acting) return;
  _acting = true;
  // Must come before LocalAt, which converts into the space of whatever parent the ship has at
  // that moment.
  RideCamera();
  // In the camera's space the ship keeps its place on screen while the view runs on.
  transform()->SetLocalPosition(LocalAt(OFF_AT));
  TargetList(_targets);
  engine::DOLocalMove(transform(), LocalAt(FIRE_AT), SAIL_TIME)
      .SetEase(engine::Ease::Linear)
      .OnComplete([self = engine::Ref<HPirate>(this)] {
        if (self) self->Fire(0);
      });
}

void HPirate::Fire(size_t i) {
  // Muzzles and targets pair up by index and the shorter list ends the volley: 4 muzzles and 2
  // targets give two shots, then i = 2 sends the ship off.
  if (i >= cannonsHead.size() || i >= _targets.size() || !_targets[i] || _targets[i]->isDestroyed()) {
    engine::DOLocalMove(transform(), LocalAt(OFF_AT), SAIL_TIME).OnComplete([self = engine::Ref<HPirate>(this)] {
      if (self) engine::Object::Destroy(self->gameObject());
    });
    return;
  }
  const engine::Ref<engine::Transform> muzzle = cannonsHead[i];
  if (cannonBall && muzzle) {
    const auto g = game();
    engine::GameObject* ball = engine::Instantiate(cannonBall.get(), muzzle->position(), engine::Quaternion(1, 0, 0, 0),
                                                   g ? g->transform() : nullptr);
    if (auto hub = trManager()) hub->PlayEffect("Nuke", 0.5f, 0.75f, "", 0.03f);
    if (ball) {
      _balls.emplace_back(ball);
      engine::DOJump(ball->transform(), _targets[i]->transform()->position(), BALL_ARC, 1, BALL_TIME)
          .SetEase(engine::Ease::InQuad)
          .OnComplete([b = engine::Ref<engine::GameObject>(ball), target = _targets[i]] { Land(b, target); });
    }
  }
  // After its last shot the ship lives for this 0.25 s pause plus 1 s of sailing, just over the
  // ball's 1.2 s flight. A longer BALL_TIME or a shorter SAIL_TIME would let OnDestroy remove the
  // last ball before it lands.
  InvokeCallback(SHOT_PAUSE, [this, i] { Fire(i + 1); });
}

void HPirate::Land(const engine::Ref<engine::GameObject>& ball, const engine::Ref<engine::GameObject>& target) {
  if (!ball) return;
  // A target broken by something else while the ball flew: the ball just goes.
  if (target && !target->isDestroyed()) {
    engine::Transform* t = ball->transform();
    if (t->childCount() > 0) {
      const auto g = game();
      // The effect is a separate copy of the ball's first child, so it outlives the ball destroyed
      // below.
      engine::GameObject* fx = engine::Instantiate(t->GetChild(0)->gameObject(), t->position(),
                                                   engine::Quaternion(1, 0, 0, 0), g ? g->transform() : nullptr);
      if (fx) {
        fx->SetActive(true);
        if (auto* ps = fx->GetComponent<engine::ParticleSystem>()) ps->Play();
        engine::Object::Destroy(fx, IMPACT_LIFETIME);
      }
    }
    Hit(target);
    if (auto hub = trManager()) hub->PlayEffect("Nuke", 0.8f, 0.6f, "", 0.03f);
  }
  engine::Object::Destroy(ball.get());
}

void HPirate::NegativeAction() { engine::Object::Destroy(gameObject()); }

void HPirate::OnDestroy() {
  // Balls in flight go with their ship.
  for (const auto& b : _balls)
    if (b) engine::Object::Destroy(b.get());
  _balls.clear();
  HelperBase::OnDestroy();
}

}  // namespace Tovrin
