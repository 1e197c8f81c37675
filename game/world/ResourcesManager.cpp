#include "game/world/ResourcesManager.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/core/Random.h"
#include "engine/resources/BoundedReader.h"
#include "engine/resources/Validate.h"
#include "game/foundation/DataManager.h"
#include "game/world/Map.h"
#include "game/world/MapManager.h"

namespace Tovrin {

PR_REGISTER(ResourcesManager)

namespace {

// Level n loads Maps/Map<n-1> by name, so each of the numberMaps templates must be
// there (with its Map) although no field refers to it. A count past the bound the
// game itself plays to is checked up to that bound, as the game would use it.
const bool g_resourcesValidation = [] {
  engine::Validation::OnComponent(ResourcesManager::StaticType(), [](const engine::Component& c, engine::ValidationContext& v) {
    const auto& rm = static_cast<const ResourcesManager&>(c);
    const int count = std::min(rm.numberMaps, ResourcesManager::MAX_MAPS);
    const std::string why = "numberMaps is " + std::to_string(rm.numberMaps);
    for (int i = 0; i < count; ++i)
      v.Need(std::string(ResourcesManager::PATH_MAP) + "Map" + std::to_string(i), Map::StaticType(), why);
  });
  return true;
}();

}  // namespace

void ResourcesManager::DeclareFields(engine::FieldBuilder<ResourcesManager>& f) {
  f.Field("forceMap", &ResourcesManager::forceMap)
      .Field("ignoreFirstMapRandom", &ResourcesManager::ignoreFirstMapRandom)
      .Field("numberMaps", &ResourcesManager::numberMaps);
}

void ResourcesManager::Awake() {
  AResourcesManager::Awake();
  // A count from the template sizes the cache of map templates: bound it first.
  numberMaps = engine::BoundCount(numberMaps, 1, MAX_MAPS, "[ResourcesManager] numberMaps");
  // The draw past the last level needs a non-empty range of templates.
  if (ignoreFirstMapRandom < 0 || ignoreFirstMapRandom >= numberMaps) {
    const int safe = ignoreFirstMapRandom < 0 ? 0 : numberMaps - 1;
    engine::Debug::LogError("[ResourcesManager] ignoreFirstMapRandom is " + std::to_string(ignoreFirstMapRandom) +
                            " with " + std::to_string(numberMaps) + " maps: using " + std::to_string(safe));
    ignoreFirstMapRandom = safe;
  }
  _maps.assign(static_cast<size_t>(numberMaps), nullptr);
  SetResourcesManager(this);
}

Map* ResourcesManager::GetMap() {
  if (mapLast) return mapLast.get();
  if (_maps.empty()) _maps.assign(static_cast<size_t>(numberMaps < 1 ? 1 : numberMaps), nullptr);
  auto data = dataManager();
  int index = (data ? data->GetLevel() : DataManager::DEFAULT_LEVEL) - 1;
  const int count = static_cast<int>(_maps.size());
  if (index >= count) index = engine::Random::Range(ignoreFirstMapRandom, count);
  mapLast = FetchMap(index);
  if (!mapLast) mapLast = NearestMap(index);
  return mapLast.get();
}

Map* ResourcesManager::NearestMap(int index) {
  const int count = static_cast<int>(_maps.size());
  index = ((index % count) + count) % count;
  if (_missingSaid.size() != _maps.size()) _missingSaid.assign(_maps.size(), false);
  const bool say = !_missingSaid[static_cast<size_t>(index)];
  _missingSaid[static_cast<size_t>(index)] = true;
  const std::string missing = std::string(PATH_MAP) + "Map" + std::to_string(index);
  // The level before first: the player has seen it, the one after may be harder.
  for (int d = 1; d < count; ++d)
    for (const int i : {index - d, index + d}) {
      if (i < 0 || i >= count) continue;
      if (Map* m = FetchMap(i)) {
        if (say)
          engine::Debug::LogError("[ResourcesManager] no level template " + missing + ": playing Map" +
                                  std::to_string(i) + " in its place");
        return m;
      }
    }
  if (say) engine::Debug::LogError("[ResourcesManager] no level template " + missing + " and none other loads");
  return nullptr;
}

Map* ResourcesManager::FetchMap(int num) {
  if (_maps.empty()) return nullptr;
  const int count = static_cast<int>(_maps.size());
  const int index = ((num % count) + count) % count;  // a stored level below 1 still lands on a template
  auto& slot = _maps[static_cast<size_t>(index)];
  if (slot) return slot.get();
  MapManager* order = MapManager::Instance();
  if (order && order->useMapOrder) {
    const auto& list = order->mapOrder;
    if (index < static_cast<int>(list.size())) {
      slot = list[static_cast<size_t>(index)];
      return slot.get();
    }
    engine::Debug::LogError("[ResourcesManager] the map order has no template " + std::to_string(index) +
                            ": loading it by name");
  }
  slot = Load<Map>(std::string(PATH_MAP) + "Map" + std::to_string(index));
  return slot.get();
}

int ResourcesManager::GetCount(std::string_view path, std::string_view exp) {
  namespace fs = std::filesystem;
  const size_t star = exp.find('*');
  if (star == std::string_view::npos || (!path.empty() && !engine::Resources::IsSafePath(path.substr(0, path.find_last_not_of('/') + 1))))
    return 0;
  const fs::path root = fs::path(engine::Resources::ResourcesRoot()) / std::string(path);
  std::set<std::string> names;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file(ec)) names.insert(it->path().filename().string());
  int count = 0;
  auto nameFor = [&](int n) {
    return std::string(exp.substr(0, star)) + std::to_string(n) + std::string(exp.substr(star + 1));
  };
  while (names.count(nameFor(count))) ++count;
  return count;
}

}  // namespace Tovrin
