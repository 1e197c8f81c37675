/*
 * Plays a timed call scene from start to finish without input. Awake records the authored scales,
 * hides the pictures and sets the end timer; Start plays the first pop and queues the rest by
 * delay, one of them also dropping the nuke. LateUpdate keeps the scene at the phone's top, and a
 * change to a state other than Playing ends it early. OnDestroy removes the listener and the
 * tweens.
 */
#include "game/apps/Standalone_CallPresident.h"

#include <limits>

#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/physics/Physics.h"
#include "engine/tween/TransformTweens.h"
#include "game/flow/Game.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/world/Map.h"
#include "game/world/Obstacles.h"

namespace Tovrin {

PR_REGISTER(Standalone_CallPresident)

namespace {
float BaseScaleOf(const engine::Ref<engine::GameObject>& go) {
  // Only x is read, so the authored scales are taken to be uniform.
  return go ? go->transform()->localScale().x : 1.0f;
}
}  // namespace

void Standalone_CallPresident::Awake() {
  TRBehaviour::Awake();
  // Must be read before Start, where Pop begins to overwrite the local scales.
  _baseScalePresident = BaseScaleOf(_presidentIcon);
  _baseScaleRedButtonBubble = BaseScaleOf(_BubbleAskRedButton);
  _baseScaleAnswerBubble = BaseScaleOf(_presidentAnswerBubble);
  _baseScaleAnswerBubbleText = BaseScaleOf(_presidentAnswerText);
  HideAllImages();
  engine::Object::Destroy(gameObject(), LIFETIME);
}

void Standalone_CallPresident::HideAllImages() {
  for (auto* e : {&_presidentIcon, &_presidentAnswerBubble, &_presidentAnswerText, &_BubbleAskRedButton})
    if (*e) (*e)->SetActive(false);
}

// The steps run one after another. With base 2, `from` 0, the BOING steps and a unit of 0.08, the
// scale goes 0, 2.4, 1.6, 2.0 in 0.24 s. A smaller `count` cuts the list short. The transform is
// the tween target so that OnDestroy can kill the sequence.
void Standalone_CallPresident::Pop(engine::GameObject* element, float base, float from, const float (&steps)[3],
                                   float unit, int count) {
  if (!element) return;
  engine::Transform* t = element->transform();
  element->SetActive(true);
  t->SetLocalScale(engine::Vector3(from * base));
  engine::Sequence s = engine::Tweens::Sequence();
  for (int i = 0; i < count; ++i) s.Append(engine::DOScale(t, steps[i] * base, unit));
  s.SetTarget(t);
}

void Standalone_CallPresident::Start() {
  transform()->SetForward(engine::Vec3::forward);
  if (auto g = game())
    _stateListener = g->onStateChange.AddListener([self = engine::Ref<Standalone_CallPresident>(this)](States s) {
      if (self) self->OnStateChange(s);
    });
  static constexpr float BOING[3] = {1.2f, 0.8f, 1.0f};
  static constexpr float ANSWER[3] = {1.2f, 0.9f, 1.0f};
  static constexpr float TEXT[3] = {1.2f, 1.0f, 1.0f};
  Pop(_BubbleAskRedButton.get(), _baseScaleRedButtonBubble, 0.0f, BOING, boingSpeed);
  InvokeCallback(PICTURE_AT, [this] { Pop(_presidentIcon.get(), _baseScalePresident, 0.0f, BOING, boingSpeed); });
  InvokeCallback(ANSWER_AT, [this] {
    // Starts near full size and runs at half the unit, so it settles in 0.12 s.
    Pop(_presidentAnswerBubble.get(), _baseScaleAnswerBubble, 0.8f, ANSWER, boingSpeed * 0.5f);
    SpawnNuke();
  });
  InvokeCallback(ANSWER_TEXT_AT, [this] {
    // Two steps of 0.16 s: the text, begun at 0.65 s, is full size by 0.97 s, before the hang-up.
    Pop(_presidentAnswerText.get(), _baseScaleAnswerBubbleText, 0.0f, TEXT, boingSpeed * 2.0f, 2);
  });
  // The shrinking ends at 1.45 s, inside the 2 s lifetime.
  InvokeCallback(HANG_UP_AT, [this] {
    if (_presidentIcon) engine::DOScale(_presidentIcon->transform(), 0.0f, HANG_UP_TIME);
    if (_BubbleAskRedButton) engine::DOScale(_BubbleAskRedButton->transform(), 0.0f, HANG_UP_TIME);
  });
}

void Standalone_CallPresident::LateUpdate() {
  const auto p = player();
  const Character* character = p ? p->character.get() : nullptr;
  if (!character || !character->PhoneTop) return;
  engine::Transform* t = transform();
  t->SetPosition(character->PhoneTop->transform()->position());
  // Upright whatever the phone does: keep only the heading of the scene's forward.
  engine::Vector3 f = t->forward();
  f.y = 0;
  // A forward pointing straight up or down has no heading left once y is zeroed, and no direction
  // can be made from a zero vector, so the world's forward stands in.
  t->SetRotation(engine::LookRotation(glm::dot(f, f) > 1e-6f ? f : engine::Vec3::forward, engine::Vec3::up));
}

void Standalone_CallPresident::OnStateChange(States newState) {
  if (newState != States::Playing) engine::Object::Destroy(gameObject());
}

void Standalone_CallPresident::OnDestroy() {
  // Zero means that no listener was registered, as when there was no game at Start.
  if (_stateListener != 0)
    if (auto g = game()) g->onStateChange.RemoveListener(_stateListener);
  _stateListener = 0;
  engine::Tweens::Kill(transform());
  // The pops target each picture's own transform, so killing this object's tweens alone would miss
  // them.
  for (auto* e : {&_presidentIcon, &_presidentAnswerBubble, &_presidentAnswerText, &_BubbleAskRedButton})
    if (*e) engine::Tweens::Kill((*e)->transform());
  TRBehaviour::OnDestroy();
}

engine::GameObject* Standalone_CallPresident::GetNearestObstacle() const {
  const auto g = game();
  const auto p = player();
  if (!g || !g->map || !p || !p->character) return nullptr;
  // The filter leaves out map entries without an Obstacles component, which the blast could not
  // break.
  return g->map->NearestObstacle(p->character->transform()->position(), 0.0f, std::numeric_limits<float>::infinity(),
                                 [](engine::GameObject* o) { return o->GetComponentInChildren<Obstacles>(true) != nullptr; });
}

void Standalone_CallPresident::SpawnNuke() {
  engine::GameObject* target = GetNearestObstacle();
  if (!target || !_templateNuke) return;
  const auto g = game();
  Map* map = g ? g->map.get() : nullptr;
  const engine::Vector3 at = target->transform()->position();
  engine::RaycastHit hit;
  engine::Vector3 ground = at;
  // The ray starts 10 m above the target and is 100 m long, so it finds ground down to 90 m below
  // the target. The mask makes it pass through whatever is not on the Ground layer.
  if (engine::Physics::Raycast(at + engine::Vec3::up * GROUND_PROBE_HEIGHT, engine::Vec3::down, hit,
                               GROUND_PROBE_LENGTH, engine::LayerMask::GetMask({"Ground"})))
    ground = hit.point;
  else
    // Over the water or off the road: the bomb lands where the obstacle stands.
    engine::Debug::Log("[CallPresident] no ground under " + target->name + ": the nuke falls on it");
  engine::GameObject* nuke = engine::Instantiate(_templateNuke.get(), ground, engine::Quaternion(1, 0, 0, 0),
                                                 map ? map->transform() : nullptr);
  // The nuke is not a child of this scene and can outlive it, so it needs its own timer.
  if (nuke) engine::Object::Destroy(nuke, NUKE_LIFETIME);
}

}  // namespace Tovrin
