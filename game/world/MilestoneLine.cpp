/*
 * Switches its object on or off once, in Start; having no game means off.
 */
#include "game/world/MilestoneLine.h"

#include "engine/core/GameObject.h"
#include "game/flow/Game.h"

namespace Tovrin {

PR_REGISTER(MilestoneLine)

void MilestoneLine::Start() {
  auto g = game();
  gameObject()->SetActive(g && g->AnyABEnd());
}

}  // namespace Tovrin
