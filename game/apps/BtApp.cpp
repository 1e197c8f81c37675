/*
 * Takes an app button from tap to ready again. Enabling attaches a single click listener; a tap
 * then runs StartCooldown, which checks the guards, locks the button, calls the virtual Action and
 * schedules the unlock. Derived apps override Action and call this base for the shared feedback.
 * Disabling drops the listener, and the next enable unlocks the button.
 */
#include "game/apps/BtApp.h"

#include "game/services/Analytics.h"

#include "engine/anim/Animator.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/UITweens.h"
#include "game/flow/Game.h"
#include "game/foundation/DataManager.h"
#include "game/player/Player.h"

namespace Tovrin {

PR_REGISTER(BtApp)

void BtApp::OnEnable() {
  _animator = GetComponent<engine::Animator>();
  if (!bAction) return;
  if (_clickListener == 0)
    _clickListener = bAction->onClick.AddListener([self = engine::Ref<BtApp>(this)] {
      if (self) self->StartCooldown();
    });
  // Enabling ends a cooldown that disabling cut short.
  bAction->SetInteractable(true);
  ShowCooldown(0);
}

void BtApp::OnDisable() {
  if (bAction && _clickListener != 0) bAction->onClick.RemoveListener(_clickListener);
  _clickListener = 0;
}

void BtApp::Start() {
  const auto data = dataManager();
  if (finger && data && data->GetLevel() < 2) finger->SetActive(true);
}

engine::Sprite* BtApp::AppIcon() const {
  if (!bAction) return nullptr;
  const auto* image = bAction->gameObject()->GetComponent<engine::Image>();
  return image ? image->sprite.get() : nullptr;
}

// With ABFixNoPlay on, a tap outside the Playing state is dropped, as is one while canUseApps is
// off. Both checks precede the lock, so a refused tap costs no cooldown.
void BtApp::StartCooldown() {
  const auto g = game();
  if (g && g->ABFixNoPlay() && g->state() != States::Playing) return;
  const auto p = player();
  if (p && !p->canUseApps) return;
  if (bAction) bAction->SetInteractable(false);
  // Which apps players use, for the publisher's funnel (a tap's frame, never a steady one).
  Vantro::Analytics::Get().Event("app_used", {{"app", GetType().name}});
  Action();
  // Read after the action: an app may have authored a different wait for itself.
  ShowCooldown(cooldown);
  InvokeCallback(cooldown, [this] {
    if (bAction) bAction->SetInteractable(true);
    ShowCooldown(0);
  });
}

void BtApp::ShowCooldown(float seconds) {
  if (!iCooldown) return;
  // An older unwind still running would keep writing its own fill amount over the new one.
  _cooldownTween.Kill();
  const bool waiting = seconds > 0;
  iCooldown->gameObject()->SetActive(waiting);
  if (!waiting) return;
  iCooldown->SetFillAmount(1.0f);
  iCooldown->SetVerticesDirty();
  _cooldownTween = engine::DOFillAmount(iCooldown.get(), 0.0f, seconds).SetEase(engine::Ease::Linear);
}

void BtApp::Action() {
  if (_animator) _animator->SetTrigger("Action");
  engine::Transform* t = transform();
  // Ending the old squeeze and restoring full size lets the yoyo run from 1 to 0.5 and back, 0.25
  // s each way; started mid-squeeze, it would return to a smaller size.
  _pressTween.Kill();
  t->SetLocalScale(engine::Vec3::one);
  _pressTween = engine::DOScale(t, PRESS_SCALE, PRESS_TIME)
                    .SetLoops(2, engine::LoopType::Yoyo)
                    .OnComplete([t] { t->SetLocalScale(engine::Vec3::one); });
}

void BtApp::Upgrade() {
  engine::Transform* t = transform();
  // The picture and isUpgraded change only at the end of the shrink, 0.3 s in, so a tap before
  // that still acts as the plain app.
  engine::DOScale(t, 0.0f, UPGRADE_SHRINK_TIME).OnComplete([self = engine::Ref<BtApp>(this)] {
    if (!self) return;
    engine::DOScale(self->transform(), UPGRADED_SCALE, UPGRADE_GROW_TIME);
    if (self->icon) self->icon->sprite = self->upgradedICon;
    self->isUpgraded = true;
  });
  engine::DOLocalRotate(t, engine::Vector3(0, 0, UPGRADE_SWING_Z), UPGRADE_SWING_TIME, engine::RotateMode::Fast)
      .SetLoops(2, engine::LoopType::Yoyo);
}

}  // namespace Tovrin
