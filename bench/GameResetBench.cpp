// Rebuilding the level on entering Home: Game.Reset() destroys the old map and
// instantiates the next one from its template (a map of 150 objects), then the
// frame runs to the end so the old map is really gone. Median time per rebuild and
// heap allocations per rebuild.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "AllocCounter.h"
#include "engine/core/Core.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/flow/Game.h"
#include "game/foundation/DataManager.h"
#include "game/world/Map.h"
#include "game/world/MapManager.h"
#include "game/world/ResourcesManager.h"

using namespace engine;

namespace {

constexpr int MAP_OBJECTS = 150;

// Root, ground, three containers and their children: 150 objects in all.
std::unique_ptr<GameObject> MakeMapTemplate() {
  auto root = GameObject::CreateDormant("Map0");
  auto* map = root->AddComponent<Tovrin::Map>();
  // The parent takes ownership and the raw pointer comes back, so the pointers stored in the map
  // below stay good as long as root lives.
  auto child = [](GameObject* parent, const std::string& name) { return parent->AdoptChild(GameObject::CreateDormant(name)); };
  GameObject* ground = child(root.get(), "Ground");
  GameObject* obstacles = child(root.get(), "Obstacles");
  GameObject* roads = child(root.get(), "SideRoads");
  GameObject* gates = child(root.get(), "Gates");
  // Starts at 5 for the root and its four direct children. Five roads and 40 gates bring it to 50.
  int made = 5;
  for (int i = 0; i < 5; ++i, ++made) child(roads, "Road" + std::to_string(i));
  for (int i = 0; i < 40; ++i, ++made) child(gates, "Gate" + std::to_string(i))->transform()->SetLocalPosition({0, 0, 3.0f * i});
  // Fills whatever is left, here 100 obstacles, in rows of five with x from -2 to 2. Raising the
  // road or gate count lowers this one and keeps the total.
  for (int i = 0; made < MAP_OBJECTS; ++i, ++made)
    child(obstacles, "Obstacle" + std::to_string(i))->transform()->SetLocalPosition({(i % 5) - 2.0f, 0, 1.5f * i});
  map->ground = ground->transform();
  map->obstaclesParent = obstacles->transform();
  map->sideroadsParent = roads->transform();
  map->gatesParent = gates->transform();
  return root;
}

void BM_GameReset150(benchmark::State& state) {
  // mkdtemp overwrites the X's in place, so this must be a writable array; each repetition gets
  // its own directory.
  char pattern[] = "/tmp/phonerun-bench-reset-XXXXXX";
  const std::string dir = mkdtemp(pattern) ? pattern : "";
  PlayerPrefs::Open(dir + "/prefs.sqlite3");
  {
    // Declared before the template, so it is destroyed after it. The block ends both before the
    // preferences close.
    Engine engine;
    Debug::SetConsoleLevel(LogLevel::Warning);
    auto tmpl = MakeMapTemplate();
    GameObject::Create("DataManager")->AddComponent<Tovrin::DataManager>();
    GameObject* loaderObject = GameObject::Create("ResourcesManager");
    loaderObject->AddComponent<Tovrin::ResourcesManager>();
    auto* order = loaderObject->AddComponent<Tovrin::MapManager>();
    // The template is the sole entry, so there is one map to build from and rebuilds stay
    // comparable.
    order->mapOrder = {tmpl->GetComponent<Tovrin::Map>()};
    order->useMapOrder = true;
    auto* game = GameObject::Create("Game")->AddComponent<Tovrin::Game>();
    engine.StepFrames(2);  // Home: the first map
    // Ten uncounted rebuilds let pools and lists grow before measuring.
    for (int i = 0; i < 10; ++i) {
      game->Reset();
      engine.Step(1.0f / 60.0f);
    }
    uint64_t allocs = 0;
    uint64_t rebuilds = 0;
    for (auto _ : state) {
      const uint64_t before = phonerun_bench::AllocationCount();
      game->Reset();
      // Timed and counted with the reset, because the old map's destruction finishes in this
      // frame.
      engine.Step(1.0f / 60.0f);
      allocs += phonerun_bench::AllocationCount() - before;
      ++rebuilds;
    }
    state.counters["allocs"] = static_cast<double>(allocs) / static_cast<double>(rebuilds);
    state.counters["objects"] = MAP_OBJECTS;
    // Checked after a full frame, when just the newest map should remain under the game object;
    // any other count marks the benchmark as failed.
    if (game->gameObject()->children().size() != 1) state.SkipWithError("more than one map after a rebuild");
    Debug::SetConsoleLevel(LogLevel::Info);
  }
  Tovrin::MapManager::ResetInstance();
  PlayerPrefs::Close();
  std::error_code ec;
  // Runs after Close, so the database is no longer open; the error_code form reports failure
  // without throwing.
  std::filesystem::remove_all(dir, ec);
}
// The whole function, setup included, runs five times, and the median is taken across those
// repetitions.
BENCHMARK(BM_GameReset150)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
