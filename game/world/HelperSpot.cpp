/*
 * Compares the phone's z with the pad's and spends the pad once, either by contact or by being
 * passed. Update summons the helper ahead of time and handles the passing; OnTriggerEnter handles
 * contact and summons late if needed. Both check _spent first and act only in the Playing state.
 */
#include "game/world/HelperSpot.h"

#include "engine/core/Log.h"
#include "engine/tween/TransformTweens.h"
#include "game/flow/Game.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/world/HelperBase.h"
#include "game/world/Map.h"
#include "game/world/PlayerContact.h"

namespace Tovrin {

PR_REGISTER(HelperSpot)

namespace {
constexpr engine::Color FRIEND{0.35f, 0.9f, 0.5f, 1.0f};
constexpr engine::Color FOE{1.0f, 0.35f, 0.35f, 1.0f};
}  // namespace

void HelperSpot::Start() {
  const HelperBase* h = helper ? helper->GetComponent<HelperBase>() : nullptr;
  if (!h) {
    engine::Debug::LogError("[HelperSpot] " + gameObject()->name + " offers no helper: the pad stays empty");
    // Update and OnTriggerEnter ignore a spent pad, so Summon does not run for this one.
    _spent = true;
    if (sign) sign->SetActive(false);
    return;
  }
  if (iIcon && h->sprite) iIcon->sprite = h->sprite;
  if (iFrame) iFrame->color = h->isPositive ? FRIEND : FOE;
}

void HelperSpot::Update() {
  if (_spent) return;
  const auto g = game();
  const auto p = player();
  if (!g || g->state() != States::Playing || !p || !p->character) return;
  const float phoneZ = p->character->transform()->position().z;
  const float padZ = transform()->position().z;
  // With the pad at z 100 and the default distances, the helper comes once the phone is past 75
  // and is sent away once it is past 101.5.
  if (!_summoned && phoneZ > padZ - summonAhead) Summon();
  if (phoneZ > padZ + PASSED_MARGIN) {
    _spent = true;
    if (_summoned) _summoned->NegativeAction();
  }
}

void HelperSpot::Summon() {
  const auto g = game();
  Map* map = g ? g->map.get() : nullptr;
  engine::GameObject* go = engine::Instantiate(helper.get(), map ? map->transform() : nullptr);
  _summoned = go ? go->GetComponent<HelperBase>() : nullptr;
}

void HelperSpot::OnTriggerEnter(engine::Collider* other) {
  if (_spent || !IsPlayerCollider(other)) return;
  const auto g = game();
  if (!g || g->state() != States::Playing) return;
  // Set before Action so that a second player collider entering the pad cannot start the act
  // again.
  _spent = true;
  if (!_summoned) Summon();
  if (_summoned) _summoned->Action();
  if (sign) engine::DOScale(sign->transform(), 0.0f, 0.25f).SetEase(engine::Ease::InBack);
}

}  // namespace Tovrin
