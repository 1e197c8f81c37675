/*
 * Punches the scale of the child label when the player's collider enters, then switches off its
 * own collider.
 */
#include "game/world/Slot.h"

#include "engine/physics/Collider.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/TextBase.h"
#include "game/world/PlayerContact.h"

namespace Tovrin {

PR_REGISTER(Slot)

void Slot::OnTriggerEnter(engine::Collider* other) {
  if (!IsPlayerCollider(other)) return;
  if (auto* label = GetComponentInChildren<engine::TextBase>()) {
    engine::Transform* t = label->transform();
    engine::DOPunchScale(t, engine::Vector3(0.5f), 0.5f, 0, 1.0f)
        .SetEase(engine::Ease::InOutBounce)
        .OnComplete([ref = engine::Ref<engine::Transform>(t)] {
          // Leaves the label at exactly scale one; the Ref is tested because the label may be gone
          // by the tween's end.
          if (ref) ref->SetLocalScale(engine::Vec3::one);
        });
  }
  // A slot reacts once.
  if (auto* own = GetComponent<engine::Collider>()) own->SetEnabled(false);
}

}  // namespace Tovrin
