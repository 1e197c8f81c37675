// MapManager: an explicit order of level templates that replaces loading them by
// file name when `useMapOrder` is set. Nothing in the game fills the order; a build
// that wants it supplies the list before the first level is chosen.
#pragma once
#include <vector>

#include "game/foundation/TRSingleton.h"

namespace Tovrin {

class Map;

class MapManager : public TRSingleton<MapManager> {
  PR_OBJECT(MapManager, TRSingleton<MapManager>)

  // Emptied when the manager is created; not authored.
  std::vector<engine::Ref<Map>> mapOrder;
  bool useMapOrder = false;
  static void DeclareFields(engine::FieldBuilder<MapManager>& f) { f.Field("useMapOrder", &MapManager::useMapOrder); }

 protected:
  void Awake() override;
};

}  // namespace Tovrin
