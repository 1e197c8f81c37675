// ResourcesManager: the level loader, registered as RESOURCESMANAGER. Level n
// (1-based) plays template Maps/Map<n-1>; past the last template a random one from
// [ignoreFirstMapRandom, numberMaps) is drawn once and kept until the level is won;
// after a loss the same template is offered again. Templates are cached once loaded.
// A level whose template is missing (a broken install) plays the nearest template
// that loads, said once per missing template, so that a run can always end.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "game/world/AResourcesManager.h"

namespace Tovrin {

class Map;

class ResourcesManager : public AResourcesManager {
  PR_OBJECT(ResourcesManager, AResourcesManager)

  static constexpr const char* PATH_MAP = "Maps/";
  static constexpr const char* PATH_MAPAB = "MapAB/";
  // More level templates than any release will ship; a larger numberMaps is an authoring slip.
  static constexpr int MAX_MAPS = 1000;

  engine::Ref<Map> forceMap;
  int ignoreFirstMapRandom = 0;
  int numberMaps = 1;
  // The template on offer for the current level; null when a new choice is due.
  engine::Ref<Map> mapLast;

  static void DeclareFields(engine::FieldBuilder<ResourcesManager>& f);

  Map* GetMap();
  // Template `num`, wrapped over the number of templates, loaded on first use.
  Map* GetMapData(int num) { return FetchMap(num); }
  // Numbered files matching `exp` ("Map*.json") under the resource folder `path`,
  // counted up to the first gap: Map0, Map1, Map3 give 2. Authoring time only.
  static int GetCount(std::string_view path, std::string_view exp);

  size_t cacheSize() const { return _maps.size(); }

 protected:
  void Awake() override;

 private:
  Map* FetchMap(int num);
  Map* NearestMap(int index);
  std::vector<engine::Ref<Map>> _maps;
  std::vector<bool> _missingSaid;  // per template: its absence was logged
};

}  // namespace Tovrin
