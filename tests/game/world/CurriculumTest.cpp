// The shipped levels as a course: fire from the first, one new app on each of levels 2
// to 18 (each the unlock the progress road shows for that level, offered alone at its
// gate), every app met on at least four levels, helpers on a third of them and a GPS
// gate before every side road. Read from the level files, as the unlock schedule is.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/resources/Resources.h"
#include "game/GameFixture.h"
#include "game/apps/BtApp.h"
#include "game/world/ResourcesManager.h"
#include "game/world/UnlockManager.h"

using namespace Tovrin;
using phonerun_test::GameTest;

namespace {

struct Level {
  std::vector<std::pair<float, std::vector<std::string>>> gates;  // z, the apps of the gates there
  std::vector<float> sideRoads;                                   // z of each side road's entry
  int helpers = 0;
};

const nlohmann::json* Child(const nlohmann::json& m, const std::string& name) {
  for (const auto& c : m["children"])
    if (c.value("name", "") == name) return &c;
  return nullptr;
}

// "Gates/GateShootingStarNarrow" -> "ShootingStar"
std::string AppOf(std::string templ) {
  templ = templ.substr(templ.rfind('/') + 1 + 4);
  if (templ.size() > 6 && templ.compare(templ.size() - 6, 6, "Narrow") == 0) templ.resize(templ.size() - 6);
  return templ;
}

Level Read(int index) {
  Level l;
  std::ifstream f(std::string(PHONERUN_ASSETS_DIR) + "/Resources/Maps/Map" + std::to_string(index) + ".json");
  const nlohmann::json m = nlohmann::json::parse(f, nullptr, false);
  if (m.is_discarded()) return l;
  std::map<float, std::vector<std::string>> byZ;
  if (const auto* g = Child(m, "Gates"))
    for (const auto& gate : (*g)["children"]) byZ[gate["position"][2].get<float>()].push_back(AppOf(gate["template"]));
  l.gates.assign(byZ.begin(), byZ.end());
  if (const auto* s = Child(m, "SideRoads"))
    for (const auto& road : (*s)["children"]) l.sideRoads.push_back(road["position"][2].get<float>());
  if (const auto* r = Child(m, "Road"))
    for (const auto& thing : (*r)["children"]) l.helpers += thing.value("template", "").find("HelperSpot") != std::string::npos;
  return l;
}

TEST_F(GameTest, TheLevelsTeachOneNewAppALevelAndOfferEachAgainLater) {
  StartGame();
  Step();
  ASSERT_NE(loader(), nullptr);
  const int count = loader()->numberMaps;
  ASSERT_EQ(count, 40);
  std::vector<Level> levels;
  for (int i = 0; i < count; ++i) levels.push_back(Read(i));

  std::map<std::string, int> firstLevel;
  std::map<std::string, std::set<int>> onLevels;
  for (int i = 0; i < count; ++i)
    for (const auto& [z, apps] : levels[i].gates)
      for (const std::string& a : apps) {
        firstLevel.emplace(a, i);
        onLevels[a].insert(i);
      }
  ASSERT_EQ(firstLevel.size(), 18u) << "every app is met";
  EXPECT_EQ(firstLevel["Fire"], 0);

  // One unlock on each of levels 2 to 18, each the app that level brings, alone at its gate.
  const auto& unlocks = UnlockManager::Instance()->Unlocks();
  ASSERT_EQ(unlocks.size(), 17u);
  for (size_t k = 0; k < unlocks.size(); ++k) {
    const int index = AppUnlockInfo::LevelIndex(unlocks[k].map);
    EXPECT_EQ(index, static_cast<int>(k) + 1) << unlocks[k].map;
    std::string brought;
    for (const auto& [app, first] : firstLevel)
      if (first == index) {
        EXPECT_TRUE(brought.empty()) << "two new apps on level " << index + 1;
        brought = app;
      }
    ASSERT_FALSE(brought.empty()) << "no new app on level " << index + 1;
    auto* app = engine::Resources::Load<BtApp>("Apps/Bt" + brought);
    ASSERT_NE(app, nullptr) << brought;
    EXPECT_EQ(unlocks[k].app.get(), app->AppIcon()) << "level " << index + 1 << " unlocks " << brought;
    bool alone = false;
    for (const auto& [z, apps] : levels[index].gates) alone |= apps == std::vector<std::string>{brought};
    EXPECT_TRUE(alone) << brought << " is introduced at a gate of its own";
  }
  for (const auto& [app, on] : onLevels) EXPECT_GE(on.size(), 4u) << app << " on too few levels";

  int withHelpers = 0;
  for (int i = 0; i < count; ++i) {
    withHelpers += levels[i].helpers > 0;
    for (float road : levels[i].sideRoads) {
      bool gps = false;
      for (const auto& [z, apps] : levels[i].gates)
        for (const std::string& a : apps) gps |= a == "GPS" && z < road - 20.0f;
      EXPECT_TRUE(gps) << "level " << i + 1 << ": no GPS gate before the side road at z " << road;
    }
  }
  EXPECT_GE(withHelpers * 3, count) << "helpers on a third of the levels";
}

// The shooting star dashes on at five times the running speed, breaking what it meets:
// along its dash from every gate that offers it, the road holds nothing it cannot break
// (a barrier or a pillar would hold the phone up at a speed no hand steers at).
TEST(Curriculum, TheShootingStarsDashMeetsOnlyWhatItBreaks) {
  constexpr float DASH = 400.0f;  // metres: 2.5 s at five times 31.25 m/s, and a margin
  int dashes = 0;
  for (int i = 0; i < 40; ++i) {
    std::ifstream f(std::string(PHONERUN_ASSETS_DIR) + "/Resources/Maps/Map" + std::to_string(i) + ".json");
    const nlohmann::json m = nlohmann::json::parse(f, nullptr, false);
    ASSERT_FALSE(m.is_discarded()) << "Map" << i;
    std::vector<float> stars;
    for (const auto& gate : (*Child(m, "Gates"))["children"])
      if (AppOf(gate["template"]) == "ShootingStar") stars.push_back(gate["position"][2].get<float>());
    dashes += static_cast<int>(stars.size());
    for (const auto& o : (*Child(m, "Obstacles"))["children"]) {
      const std::string kind = o["template"];
      if (kind != "Obstacles/Barrier" && kind != "Obstacles/Pillar") continue;
      const float z = o["position"][2].get<float>();
      for (float star : stars)
        EXPECT_FALSE(z > star && z < star + DASH) << "level " << i + 1 << ": " << kind << " at z " << z
                                                 << ", in the dash from the star's gate at z " << star;
    }
  }
  EXPECT_GE(dashes, 4) << "the star is offered on at least four levels";
}

}  // namespace
