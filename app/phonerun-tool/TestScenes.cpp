#include "TestScenes.h"

#include <string>

#include "UISample.h"
#include "engine/core/Core.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "engine/resources/TemplateLoader.h"
#include "game/apps/BtApp.h"
#include "game/apps/Gate.h"
#include "game/foundation/DataManager.h"
#include "game/world/Map.h"
#include "game/world/MapManager.h"
#include "game/world/ResourcesManager.h"

namespace phonerun_tool {

namespace {

// The game scene with a longer road of its own: twelve levels whose gates bring a
// new app every other level, played up to level 8, to show the win menu's road with
// apps both unlocked and still padlocked.
bool BuildWinRoad() {
  if (!engine::SceneManager::LoadScene("Game")) return false;
  auto* order = Tovrin::MapManager::Instance();
  auto* loader = Tovrin::TRBehaviour::resourcesManager().get();
  auto* data = Tovrin::TRBehaviour::dataManager().get();
  if (!order || !loader || !data) return false;
  static const char* apps[] = {"BtFire", "BtElec", "BtPhoto", "BtTime", "BtJump", "BtPlane"};
  engine::GameObject* shelf = engine::GameObject::Create("RoadLevels");
  shelf->SetActive(false);
  constexpr int kLevels = 12;
  for (int i = 0; i < kLevels; ++i) {
    engine::GameObject* level = engine::GameObject::Create("Map" + std::to_string(i), shelf->transform());
    auto* map = level->AddComponent<Tovrin::Map>();
    engine::GameObject* gates = engine::GameObject::Create("Gates", level->transform());
    const int app = i % 2 == 0 ? i / 2 : 0;
    if (auto* bt = engine::Resources::Load<Tovrin::BtApp>(std::string("Apps/") + apps[app % 6]))
      engine::GameObject::Create("Gate", gates->transform())->AddComponent<Tovrin::Gate>()->app = bt;
    order->mapOrder.push_back(map);
  }
  order->useMapOrder = true;
  loader->numberMaps = kLevels;
  engine::PlayerPrefs::SetInt(data->GetKey(Tovrin::DataManager::LEVEL), 8);
  return true;
}

}  // namespace

bool BuildTestScene(std::string_view name) {
  if (name == "UISample") {
    BuildUISample();
    return true;
  }
  if (name == "UIWorld") {
    BuildUIWorldSample();
    return true;
  }
  if (name == "WinRoad") return BuildWinRoad();
  return false;
}

}  // namespace phonerun_tool
