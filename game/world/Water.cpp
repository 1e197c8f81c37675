#include "game/world/Water.h"

#include "game/flow/Game.h"
#include "game/world/PlayerContact.h"

namespace Tovrin {

PR_REGISTER(Water)

void Water::OnTriggerExit(engine::Collider* other) {
  if (!IsPlayerCollider(other)) return;
  // Lose() acts only while the run is on.
  if (auto g = game()) g->Lose();
}

}  // namespace Tovrin
