/*
 * Checks how level templates are found, counted, cached, chosen and started. Some tests use the
 * shipped game scene, others a temporary assets folder that Scratch fills and TearDown removes,
 * and the last ones a level tree built in code. Stored level numbers count from 1 while template
 * names count from Map0, so most expectations are shifted by one. Many tests clear the log just
 * before the step they measure, because they count its lines as well as the results.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "game/GameFixture.h"
#include "game/world/MapManager.h"

using namespace Tovrin;
using phonerun_test::GameTest;
namespace fs = std::filesystem;

namespace {

// The default speed of 1 differs from the 3.5 in the scratch file, so a test can tell a loaded
// object from the default one returned for a missing file.
struct Tuning {
  float speed = 1;
  std::vector<std::string> names;
  static void DeclareFields(engine::FieldBuilder<Tuning>& f) { f.Field("speed", &Tuning::speed).Field("names", &Tuning::names); }
};

class LevelLoading : public GameTest {
 protected:
  void TearDown() override {
    // The root is set only by Scratch, so tests on the shipped assets skip this. Loaded resources
    // are dropped and the root reset before the folder is deleted, and the base fixture is torn
    // down last.
    if (!_root.empty()) {
      engine::Resources::UnloadAll();
      engine::Resources::SetAssetsRoot("");
      fs::remove_all(_root);
    }
    GameTest::TearDown();
  }
  // A scratch assets folder holding the given files (paths under Resources/).
  void Scratch(const std::vector<std::pair<std::string, std::string>>& files) {
    // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/phonerun-assets-XXXXXX";
    _root = mkdtemp(pattern);
    for (const auto& [rel, text] : files) {
      const fs::path p = fs::path(_root) / "Resources" / rel;
      // An output stream does not create folders, so nested paths such as Maps/Old need theirs
      // made first.
      fs::create_directories(p.parent_path());
      // The temporary stream closes at the end of the statement, so the text is on disk before
      // anything loads it.
      std::ofstream(p) << text;
    }
    engine::Resources::SetAssetsRoot(_root);
    // Drops what was loaded from the previous root, so that lookups go to the scratch files.
    engine::Resources::UnloadAll();
  }
  // A hub whose configuration switches resource logging on.
  void HubWithResourceLogs() {
    auto* h = MakeWith<Vantro::TRManager>("Hub");
    // The fixture keeps ownership, since the hub is handed only a raw pointer that must stay valid
    // for the whole test.
    _config = std::make_unique<Vantro::TRConfig>();
    _config->activeLogs = Vantro::TRConfig::LOG_RESOURCES;
    h->trConfig = _config.get();
  }
  // The level loader of the game scene, asked for the stored level `level`.
  Map* MapForLevel(int level) {
    engine::PlayerPrefs::SetInt("LEVEL1", level);
    // GetMap keeps offering the last template until it is cleared, so without this a second call
    // would ignore the new level number.
    loader()->mapLast = nullptr;
    return loader()->GetMap();
  }

  std::string _root;
  std::unique_ptr<Vantro::TRConfig> _config;
};

TEST_F(LevelLoading, LevelsPlayTheirTemplatesInOrderAndTemplatesAreLoadedOnce) {
  ASSERT_TRUE(engine::SceneManager::LoadScene("Game"));
  ResourcesManager* rm = loader();
  ASSERT_NE(rm, nullptr);
  EXPECT_EQ(rm->cacheSize(), 40u);
  const struct {
    int level;
    const char* map;
  } cases[] = {{1, "Map0"}, {2, "Map1"}, {3, "Map2"}, {5, "Map4"}, {40, "Map39"}, {0, "Map0"}, {-5, "Map0"}};  // below 1: the first
  for (const auto& c : cases) {
    Map* m = MapForLevel(c.level);
    ASSERT_NE(m, nullptr) << c.level;
    EXPECT_EQ(m->gameObject()->name, c.map) << c.level;
    EXPECT_FALSE(m->gameObject()->isLive()) << "the loader hands out the template itself";
  }
  EXPECT_EQ(rm->GetMap(), rm->GetMap()) << "without a win the same template is offered";
  // With 40 templates, index 42 wraps to 42 - 40 = 2.
  EXPECT_EQ(rm->GetMapData(40 + 2), rm->GetMapData(2)) << "indices wrap over the templates";
  EXPECT_EQ(rm->GetMapData(42)->gameObject()->name, "Map2");
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(LevelLoading, TheMapOrderReplacesLoadingByName) {
  ASSERT_TRUE(engine::SceneManager::LoadScene("Game"));
  MapManager* order = MapManager::Instance();
  ASSERT_NE(order, nullptr);
  EXPECT_TRUE(order->mapOrder.empty());
  // One entry covers level 1 only. Level 2 needs index 1, which is past the end, so Map1 is loaded
  // by name and one error is logged.
  order->mapOrder = {engine::Resources::Load<Map>("Maps/Map2")};
  order->useMapOrder = true;
  EXPECT_EQ(MapForLevel(1)->gameObject()->name, "Map2");
  log.Clear();
  EXPECT_EQ(MapForLevel(2)->gameObject()->name, "Map1") << "an order too short falls back to the file";
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
  order->useMapOrder = false;
}

TEST_F(LevelLoading, CountingTemplateFilesStopsAtTheFirstGap) {
  // Map2 lies in a subfolder yet still counts, so Maps has 0, 1 and 2, stops at the missing 3 and
  // never reaches Map4. Gaps lacks 2, so its count is 2 despite Map3.
  Scratch({{"Maps/Map0.json", "{}"}, {"Maps/Map1.json", "{}"}, {"Maps/Old/Map2.json", "{}"}, {"Maps/Map4.json", "{}"},
           {"Other/Map0.json", "{}"}, {"Gaps/Map0.json", "{}"}, {"Gaps/Map1.json", "{}"}, {"Gaps/Map3.json", "{}"}});
  EXPECT_EQ(ResourcesManager::GetCount(ResourcesManager::PATH_MAP, "Map*.json"), 3);
  EXPECT_EQ(ResourcesManager::GetCount("Gaps/", "Map*.json"), 2);
  EXPECT_EQ(ResourcesManager::GetCount("Nowhere/", "Map*.json"), 0);
  // A path that climbs out of the resources folder counts as empty.
  EXPECT_EQ(ResourcesManager::GetCount("../", "Map*.json"), 0);
}

TEST_F(LevelLoading, SeriesFoldersAndJsonFilesLoadWithTheirLogLines) {
  Scratch({{"Items/Item1.json", R"({ "name": "Item1" })"},
           {"Items/Item2.json", R"({ "name": "Item2" })"},
           {"Items/Item4.json", R"({ "name": "Item4" })"},
           {"Data/Tuning.json", R"({ "speed": 3.5, "names": ["a"] })"}});
  HubWithResourceLogs();
  auto* rm = MakeWith<ResourcesManager>("Loader");
  log.Clear();
  // Starts at Item1 and ends at the missing Item3, so Item4 is not reached and the series has two
  // entries.
  auto series = rm->LoadIterator<engine::GameObject>("Items/Item", 1);
  ASSERT_EQ(series.size(), 2u);
  EXPECT_EQ(series[1]->name, "Item2");
  EXPECT_TRUE(log.Contains("[Vantro - Ressource Loader] [Items/Item] : 2 GameObject load !"));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u) << "the end of a series is not a fault";
  EXPECT_TRUE(rm->LoadIterator<engine::GameObject>("Items/Item", 5).empty());

  // A folder load ignores numbering: all three items are returned, keyed by name, including the
  // Item4 that the series missed.
  auto folder = rm->LoadDictionary<engine::GameObject>("Items");
  EXPECT_EQ(folder.size(), 3u);
  EXPECT_TRUE(folder.count("Item4"));
  EXPECT_TRUE(log.Contains("[Items] : 3 GameObject load !"));

  EXPECT_FLOAT_EQ(rm->LoadJson<Tuning>("Data/Tuning").speed, 3.5f);
  // A missing file gives a default Tuning, hence 1, and exactly one log line.
  EXPECT_FLOAT_EQ(rm->LoadJson<Tuning>("Data/Missing").speed, 1.0f);
  EXPECT_EQ(log.CountContaining("[JSON]: Data/Missing not found !"), 1u);
}

TEST_F(LevelLoading, ResourceLinesAreSilentUnlessTheConfigurationAsksForThem) {
  Scratch({{"Items/Item0.json", "{}"}});
  auto* rm = MakeWith<ResourcesManager>("Loader");  // no hub at all
  log.Clear();
  EXPECT_EQ(rm->LoadIterator<engine::GameObject>("Items/Item", 0).size(), 1u);
  EXPECT_EQ(rm->LoadDictionary<engine::GameObject>("Items").size(), 1u);
  EXPECT_FALSE(log.Contains("Ressource Loader"));
  // A missing JSON file is a fault, not a progress line: it is always reported.
  EXPECT_FLOAT_EQ(rm->LoadJson<Tuning>("Data/Missing").speed, 1.0f);
  EXPECT_EQ(log.CountContaining("[JSON]: Data/Missing not found !"), 1u);
  EXPECT_FALSE(log.Contains("Ressource Loader"));
}

TEST_F(LevelLoading, AuthoredCountsOutsideTheirRangeFallBackToPlayableOnes) {
  // The ignored count must leave at least one template to draw: with 5 maps, both 5 and 9 become
  // 4, and -1 becomes 0. Zero maps becomes 1. Each faulty row logs a single error, even though two
  // values could be involved.
  const struct {
    int numberMaps, ignoreFirstMapRandom;
    int wantMaps, wantIgnore;
    bool faulty;
  } cases[] = {{5, 2, 5, 2, false}, {5, 0, 5, 0, false}, {0, 0, 1, 0, true},
               {5, 5, 5, 4, true},  {5, 9, 5, 4, true},  {5, -1, 5, 0, true}};
  MakeWith<DataManager>("Data");
  for (const auto& c : cases) {
    // A dormant template lets the fields be set before start-up code runs; the instantiated copy
    // is the one that corrects them and fills its cache.
    auto tmpl = engine::GameObject::CreateDormant("Loader");
    auto* authored = tmpl->AddComponent<ResourcesManager>();
    authored->numberMaps = c.numberMaps;
    authored->ignoreFirstMapRandom = c.ignoreFirstMapRandom;
    log.Clear();
    auto* rm = engine::Instantiate(tmpl.get())->GetComponent<ResourcesManager>();
    const std::string where = std::to_string(c.numberMaps) + "/" + std::to_string(c.ignoreFirstMapRandom);
    EXPECT_EQ(rm->numberMaps, c.wantMaps) << where;
    EXPECT_EQ(rm->ignoreFirstMapRandom, c.wantIgnore) << where;
    EXPECT_EQ(rm->cacheSize(), static_cast<size_t>(c.wantMaps)) << where;
    EXPECT_EQ(log.Count(engine::LogLevel::Error), c.faulty ? 1u : 0u) << where;
    // Past the last level the draw stays inside the templates that exist.
    engine::PlayerPrefs::SetInt("LEVEL1", 99);
    // The draw is random, so it is repeated, with the last template cleared each time to force a
    // new one. For 5 maps and 2 ignored, only Map2 to Map4 may appear.
    for (int i = 0; i < 20; ++i) {
      rm->mapLast = nullptr;
      Map* m = rm->GetMap();
      ASSERT_NE(m, nullptr) << where;
      // Skips the three letters of "Map" and reads the number after them.
      const int index = std::stoi(m->gameObject()->name.substr(3));
      EXPECT_GE(index, c.wantIgnore) << where;
      EXPECT_LT(index, c.wantMaps) << where;
    }
  }
}

TEST_F(LevelLoading, AnAbsurdMapCountIsBoundedBeforeTheCacheIsSized) {
  MakeWith<DataManager>("Data");
  auto tmpl = engine::GameObject::CreateDormant("Loader");
  // The cache is sized from this field, so it must be cut to MAX_MAPS first; the log still names
  // the authored value.
  tmpl->AddComponent<ResourcesManager>()->numberMaps = 1000000000;
  auto* rm = engine::Instantiate(tmpl.get())->GetComponent<ResourcesManager>();
  EXPECT_EQ(rm->numberMaps, ResourcesManager::MAX_MAPS);
  EXPECT_EQ(rm->cacheSize(), static_cast<size_t>(ResourcesManager::MAX_MAPS));
  EXPECT_EQ(log.CountContaining("numberMaps is 1000000000"), 1u);
}

TEST_F(LevelLoading, UnloadRequestsOfOneFrameCoalesceIntoOneUnloadNextFrame) {
  auto* rm = MakeWith<ResourcesManager>("Loader");
  Step();
  // The counter is static and may already have moved, so the test compares against this reading
  // and not against zero.
  const int before = AResourcesManager::unloadCount();
  rm->UnloadUnusedAssets();
  rm->UnloadUnusedAssets();
  EXPECT_EQ(AResourcesManager::unloadCount(), before);
  Step();
  EXPECT_EQ(AResourcesManager::unloadCount(), before + 1);
  // Further frames must not repeat the unload: the request is used up once served.
  StepFrames(3);
  EXPECT_EQ(AResourcesManager::unloadCount(), before + 1);
}

// A level template made in code: ground, obstacles, side roads and gates.
std::unique_ptr<engine::GameObject> MakeLevel(int obstacles, int sideroads, bool withContainers = true) {
  auto root = engine::GameObject::CreateDormant("Map7");
  auto* map = root->AddComponent<Map>();
  // The parent takes ownership and hands back a plain pointer, so returning the root alone keeps
  // the whole tree alive.
  auto child = [&](engine::GameObject* parent, const std::string& name) {
    return parent->AdoptChild(engine::GameObject::CreateDormant(name));
  };
  engine::GameObject* ground = child(root.get(), "Ground");
  engine::GameObject* obs = child(root.get(), "Obstacles");
  engine::GameObject* roads = child(root.get(), "SideRoads");
  child(root.get(), "Gates");
  for (int i = 0; i < obstacles; ++i) child(obs, "Obstacle" + std::to_string(i));
  for (int i = 0; i < sideroads; ++i) {
    engine::GameObject* g = child(roads, "Road" + std::to_string(i));
    // Road 0 stands at (3, 0.5, 20) and road 1 at (6, 0.5, 40); distinct x and z show later that
    // sinking changes the height only.
    g->transform()->SetLocalPosition({3.0f * (i + 1), 0.5f, 20.0f * (i + 1)});
    child(g, "Path");
  }
  // Without this the children still exist, but the Map's references to them stay unset, which is
  // the case the last test needs.
  if (withContainers) {
    map->ground = ground->transform();
    map->obstaclesParent = obs->transform();
    map->sideroadsParent = roads->transform();
  }
  return root;
}

TEST_F(LevelLoading, AMapGathersItsObstaclesAndSinksItsSideRoadsOnItsFirstFrame) {
  auto* g = MakeWith<Game>("Game");
  int loaded = 0;
  // Attached before the map is created, so an announcement made too early would be counted as
  // well.
  g->onMapLoaded.AddListener([&] { ++loaded; });
  auto tmpl = MakeLevel(3, 2);
  // Switched off on the template, so the copy starts with it inactive; it must still be gathered,
  // in child order.
  tmpl->transform()->Find("Obstacles/Obstacle1")->gameObject()->SetActive(false);  // filtered out by difficulty
  Map* map = engine::Instantiate(tmpl.get(), g->transform())->GetComponent<Map>();
  ASSERT_EQ(map->obstacles.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(map->obstacles[i]->name, "Obstacle" + std::to_string(i));
  ASSERT_EQ(map->sideroads.size(), 2u);
  EXPECT_TRUE(map->sideroads[0]->activeSelf()) << "side roads sink on the first frame, not at creation";
  EXPECT_EQ(loaded, 0);
  Step();
  EXPECT_EQ(loaded, 1);
  for (int i = 0; i < 2; ++i) {
    engine::GameObject* road = map->sideroads[i].get();
    EXPECT_FALSE(road->activeSelf());
    // The height goes from 0.5 to -2 while x and z stay, so road 1 ends at (6, -2, 40).
    EXPECT_EQ(road->transform()->position(), engine::Vector3(3.0f * (i + 1), -2.0f, 20.0f * (i + 1)));
  }
  // The announcement belongs to the first frame alone, so the count must stay at 1.
  StepFrames(2);
  EXPECT_EQ(loaded, 1);
  EXPECT_FALSE(log.Contains("[Map]"));
}

TEST_F(LevelLoading, AMapWithoutItsContainersSaysSoAndStillAnnouncesItself) {
  auto* g = MakeWith<Game>("Game");
  int loaded = 0;
  g->onMapLoaded.AddListener([&] { ++loaded; });
  auto tmpl = MakeLevel(2, 1, false);
  Map* map = engine::Instantiate(tmpl.get(), g->transform())->GetComponent<Map>();
  Step();
  // The template does hold two obstacles and a road, but the lists are filled through the unset
  // references and so stay empty.
  EXPECT_TRUE(map->obstacles.empty());
  EXPECT_TRUE(map->sideroads.empty());
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(log.CountContaining("[Map] Map7 lacks"), 1u);
}

}  // namespace
