#include "game/apps/Gate.h"

#include "engine/resources/Validate.h"
#include "engine/tween/TransformTweens.h"
#include "game/apps/AppAcquisition.h"
#include "game/player/Player.h"
#include "game/services/TRManager.h"
#include "game/world/PlayerContact.h"

namespace Tovrin {

PR_REGISTER(Gate)

namespace {

// A gate with no app opens on nothing: the player takes it and gets no button.
const bool g_gateValidation = [] {
  engine::Validation::OnComponent(Gate::StaticType(), [](const engine::Component& c, engine::ValidationContext& v) {
    if (!static_cast<const Gate&>(c).app) v.Problem("Gate.app: the gate (" + c.gameObject()->name + ") gives no app");
  });
  return true;
}();

}  // namespace

void Gate::OnTriggerExit(engine::Collider* other) {
  // The behaviour is removed at the end of the frame; a second exit in the same
  // step (the phone's two colliders) must not grant twice.
  if (_spent || !IsPlayerCollider(other)) return;
  _spent = true;
  if (door) door->SetActive(false);
  const bool firstTime = app && !AppAcquisition::HadBefore(*app);
  BtApp* fresh = AppAcquisition::CreateButton(app.get());
  // An app the phone has never had is announced with its picture for a moment.
  if (fresh && firstTime) AppAcquisition::Announce(*fresh);
  if (fresh) {
    fresh->transform()->SetLocalScale(engine::Vec3::zero);
    if (BtApp* previous = AppAcquisition::FindDuplicate(*fresh)) {
      setApp = false;
      AppAcquisition::Merge(*fresh, *previous);
    }
    if (setApp) {
      if (fresh->upgradedICon)
        if (const auto p = player()) p->appPhone.emplace_back(fresh);
      engine::DOScale(fresh->transform(), 1.0f, GROW_TIME).SetEase(engine::Ease::OutBack);
    }
  }
  if (auto hub = trManager()) {
    hub->LightImpact(0.03f, "");
    hub->PlayEffect("GateTaken", 1.0f, "", 0.03f);
  }
  for (const auto& g : connectedGates)
    if (g && g.get() != this) {
      g->_spent = true;
      engine::Object::Destroy(g.get());
    }
  engine::Object::Destroy(this);
}

}  // namespace Tovrin
