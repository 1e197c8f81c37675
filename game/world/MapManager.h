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

  bool useMapOrder = false;
  static void DeclareFields(engine::FieldBuilder<MapManager>& f) { f.Field("useMapOrder", &MapManager::useMapOrder); }

  const std::vector<engine::Ref<Map>>& mapOrder() const { return _mapOrder; }
  void SetMapOrder(std::vector<engine::Ref<Map>> order) { _mapOrder = std::move(order); }

 protected:
  void Awake() override;

 private:
  std::vector<engine::Ref<Map>> _mapOrder;
};

}  // namespace Tovrin
