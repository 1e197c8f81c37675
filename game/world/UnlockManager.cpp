/*
 * Turns the level templates into a list of at most one app sprite per level, and parses level
 * numbers out of template names. Start builds the list unless this instance is a duplicate. Build
 * takes its levels from MapManager's order when that is in use, otherwise from the loader, and
 * reads the gates under each template. Apps are told apart by sprite pointer, so two that share a
 * sprite count as one.
 */
#include "game/world/UnlockManager.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/apps/Gate.h"
#include "game/world/Map.h"
#include "game/world/MapManager.h"
#include "game/world/ResourcesManager.h"

namespace Tovrin {

PR_REGISTER(UnlockManager)

int AppUnlockInfo::LevelIndex(std::string_view name) {
  constexpr std::string_view prefix = "Map";
  if (name.substr(0, prefix.size()) != prefix) return -1;
  const std::string_view digits = name.substr(prefix.size());
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return -1;
  int value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // "Map12" gives 12; a number too large for an int makes from_chars fail and gives -1.
  return ec == std::errc() && end == digits.data() + digits.size() ? value : -1;
}

void UnlockManager::Start() {
  if (IsDuplicate()) return;
  Build();
}

void UnlockManager::Build() {
  _unlocks.clear();
  // Set before the loader check, so built() is true even when the schedule stays empty.
  _built = true;
  MapManager* order = MapManager::Instance();
  const bool useOrder = order && order->useMapOrder;
  ResourcesManager* loader = resourcesManager().get();
  const int n = useOrder ? static_cast<int>(order->mapOrder.size()) : (loader ? loader->numberMaps : 0);
  if (!useOrder && !loader) {
    engine::Debug::LogError("[UnlockManager] no level loader: the unlock road stays empty");
    return;
  }

  std::vector<const engine::Sprite*> seen;
  for (int i = 0; i < n; ++i) {
    Map* tmpl = useOrder ? order->mapOrder[static_cast<size_t>(i)].get() : loader->GetMapData(i);
    if (!tmpl) {
      engine::Debug::LogError("[UnlockManager] level template " + std::to_string(i) + " is missing: no unlock for it");
      continue;
    }
    engine::Transform* gates = tmpl->transform()->Find("Gates");
    if (!gates) {
      // One broken level costs its own unlock, not the whole road.
      engine::Debug::LogError("[UnlockManager] " + tmpl->gameObject()->name + " has no \"Gates\" child: no unlock for it");
      continue;
    }
    bool credited = false;
    for (int c = 0; c < gates->childCount(); ++c) {
      const Gate* gate = gates->GetChild(c)->gameObject()->GetComponent<Gate>();
      if (!gate) continue;  // decoration beside the gates
      engine::Sprite* icon = gate->app ? gate->app->AppIcon() : nullptr;
      if (!icon) continue;
      if (std::find(seen.begin(), seen.end(), icon) != seen.end()) continue;
      // Recorded before the skip below, so a sprite passed over here is not credited to a later
      // level: if level 0 offers A, level 1 B then C, and level 2 C then D, the unlocks are B and
      // D.
      seen.push_back(icon);
      if (i == 0 || credited) continue;
      credited = true;
      _unlocks.push_back({icon, tmpl});
    }
  }
  engine::Debug::Log("[UnlockManager] " + std::to_string(_unlocks.size()) + " app unlocks over " + std::to_string(n) +
                     " levels");
}

}  // namespace Tovrin
