#include "game/world/UnlockManager.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/resources/BoundedReader.h"
#include "engine/resources/Resources.h"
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

namespace {

// The apps one level's gates offer, in child order, from its template or its file.
struct LevelGates {
  std::string name;             // the template's name ("Map7")
  bool read = false;            // false: the level is missing (logged by the caller)
  bool hasGates = false;        // it has a direct child named "Gates"
  std::vector<const BtApp*> apps;  // one per child with a Gate (null: it offers none)
};

LevelGates GatesOfTemplate(const Map& tmpl) {
  LevelGates out;
  out.name = tmpl.gameObject()->name;
  out.read = true;
  engine::Transform* gates = tmpl.transform()->Find("Gates");
  if (!gates) return out;
  out.hasGates = true;
  for (int c = 0; c < gates->childCount(); ++c)
    if (const Gate* gate = gates->GetChild(c)->gameObject()->GetComponent<Gate>()) out.apps.push_back(gate->app.get());
  return out;
}

const engine::Json* FindGateComponent(const engine::Json& entry) {
  const auto cs = entry.find("components");
  if (cs == entry.end() || !cs->is_array()) return nullptr;
  for (const engine::Json& c : *cs)
    if (c.is_object() && c.value("type", std::string()) == "Gate") return &c;
  return nullptr;
}

// A level's gates read from its file, without building the level: the Gates entry's
// children, each a gate made from a template (whose Gate names the app) or with its
// own Gate, its "app" field naming the app's template. False when the file asks for
// more than that reading follows (the level is built from a template itself, or a
// gate's app points inside the level): the caller then loads the level.
bool GatesOfFile(const engine::Json& root, const std::string& fallbackName, LevelGates& out) {
  out = {};
  out.read = true;
  if (!root.is_object() || root.contains("template")) return false;
  out.name = root.value("name", fallbackName);
  const auto children = root.find("children");
  if (children == root.end() || !children->is_array()) return true;
  const engine::Json* gates = nullptr;
  for (const engine::Json& ch : *children) {
    if (!ch.is_object()) return false;
    if (ch.contains("template")) {
      if (ch.value("name", std::string()) == "Gates" || !ch.contains("name")) return false;  // named by its template
      continue;
    }
    if (ch.value("name", std::string("GameObject")) == "Gates") {
      gates = &ch;
      break;
    }
  }
  if (!gates) return true;
  out.hasGates = true;
  const auto entries = gates->find("children");
  if (entries == gates->end()) return true;
  if (!entries->is_array()) return false;
  for (const engine::Json& entry : *entries) {
    if (!entry.is_object()) return false;
    const engine::Json* own = FindGateComponent(entry);
    const Gate* base = nullptr;
    if (const auto t = entry.find("template"); t != entry.end()) {
      if (!t->is_string()) return false;
      const engine::GameObject* src = engine::Resources::Load<engine::GameObject>(t->get_ref<const std::string&>());
      if (!src) return false;  // the level would not load either: let the loader say so
      base = src->GetComponent<Gate>();
    }
    if (!own && !base) continue;  // decoration beside the gates
    const BtApp* app = base ? base->app.get() : nullptr;
    if (own) {
      if (const auto a = own->find("app"); a != own->end()) {
        if (a->is_null()) {
          app = nullptr;
        } else {
          if (!a->is_string() || a->get_ref<const std::string&>().starts_with("#")) return false;
          app = engine::Resources::Load<BtApp>(a->get_ref<const std::string&>());
        }
      }
    }
    out.apps.push_back(app);
  }
  return true;
}

}  // namespace

int UnlockManager::FirstLevelOf(const engine::Sprite* icon) const {
  for (const auto& [seen, level] : _firstOffered)
    if (seen == icon) return level;
  return -1;
}

void UnlockManager::Build() {
  _unlocks.clear();
  _firstOffered.clear();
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
    LevelGates level;
    if (useOrder) {
      if (const Map* tmpl = order->mapOrder[static_cast<size_t>(i)].get()) level = GatesOfTemplate(*tmpl);
    } else {
      // The levels' files are read, not built: building all of them at start-up would
      // cost every level's pictures and objects before the home menu shows.
      const std::string path = std::string(ResourcesManager::PATH_MAP) + "Map" + std::to_string(i);
      const std::string file = engine::Resources::Resolve(path, {".json"});
      engine::Json root;
      // A file that does not read or parse has said why (one line) and has no unlock.
      if (!file.empty() && engine::ReadJsonFile(file, root, "[UnlockManager]") &&
          !GatesOfFile(root, "Map" + std::to_string(i), level)) {
        const Map* tmpl = loader->GetMapData(i);
        level = tmpl ? GatesOfTemplate(*tmpl) : LevelGates{};
      }
    }
    if (!level.read) {
      engine::Debug::LogError("[UnlockManager] level template " + std::to_string(i) + " is missing: no unlock for it");
      continue;
    }
    if (!level.hasGates) {
      // One broken level costs its own unlock, not the whole road.
      engine::Debug::LogError("[UnlockManager] " + level.name + " has no \"Gates\" child: no unlock for it");
      continue;
    }
    bool credited = false;
    for (const BtApp* app : level.apps) {
      engine::Sprite* icon = app ? app->AppIcon() : nullptr;
      if (!icon) continue;
      if (std::find(seen.begin(), seen.end(), icon) != seen.end()) continue;
      seen.push_back(icon);
      _firstOffered.emplace_back(icon, i);
      if (i == 0 || credited) continue;
      credited = true;
      _unlocks.push_back({icon, level.name});
    }
  }
  engine::Debug::Log("[UnlockManager] " + std::to_string(_unlocks.size()) + " app unlocks over " + std::to_string(n) +
                     " levels");
}

}  // namespace Tovrin
