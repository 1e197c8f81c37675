/*
 * Clears the level order on creation, so entries must be added after Awake.
 */
#include "game/world/MapManager.h"

namespace Tovrin {

PR_REGISTER(MapManager)

void MapManager::Awake() {
  TRSingleton<MapManager>::Awake();
  mapOrder.clear();
}

}  // namespace Tovrin
