// A whole run of the last authored level (Map4: sliders, spinners, walls, pillars,
// the bridge and the finish) in the real game scene, headless: game logic, physics,
// animators and tweens, steered by the look-ahead driver through the pan gesture.
// One iteration is one run from the start to the win; the time counted is the
// frame steps only (the driver's thinking is left out). Reports frames per second,
// median CPU per frame and heap allocations per steady-state frame (target 0): the
// frames between the opening and the finish, where nothing is spawned (effects are
// templates instantiated when they go off, by design).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "../tests/e2e/Autopilot.h"
#include "AllocCounter.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/VirtualAudioBackend.h"
#include "engine/core/Core.h"
#include "engine/core/RuntimeInitialize.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "game/flow/Game.h"
#include "game/foundation/DataManager.h"
#include "game/player/CameraFollow.h"
#include "game/world/ResourcesManager.h"

using namespace engine;

namespace {

constexpr int LEVEL = 5;            // Map4
constexpr int WARM_FRAMES = 60;     // the opening: first updates and contacts, the start pad's burst
constexpr int FINISH_FRAMES = 30;   // the win and its effects
constexpr float DT = 1.0f / 60.0f;

void BM_Map4Run(benchmark::State& state) {
  char pattern[] = "/tmp/phonerun-bench-road-XXXXXX";
  const std::string dir = mkdtemp(pattern) ? pattern : "";
  PlayerPrefs::Open(dir + "/prefs.sqlite3");
  Resources::SetAssetsRoot(PHONERUN_ASSETS_DIR);
  LoadProjectSettings();
  AudioSystem::SetBackendFactory([] { return std::make_unique<SilentAudioBackend>(); });
  // The same run whatever ran before it in this process: the default portrait screen
  // (steering scales with the screen) and one seed for the shakes and effects.
  Screen::SetSize(468, 1008);
  Random::InitState(4);
  {
    Engine engine;
    Debug::SetConsoleLevel(LogLevel::Error);
    RuntimeInitialize::RunBeforeSceneLoad();
    if (!SceneManager::LoadScene("Game")) {
      state.SkipWithError("the game scene did not load");
      return;
    }
    Tovrin::Game* game = Tovrin::TRBehaviour::game().get();
    if (!Tovrin::TRBehaviour::player()) {
      Instantiate(Resources::Load<GameObject>("Player/Player"), game->transform());
      GameObject* rig = Instantiate(Resources::Load<GameObject>("Player/CameraRig"));
      rig->GetComponent<Tovrin::CameraFollow>()->followTarget =
          Tovrin::TRBehaviour::player()->character->transform();
    }
    for (int i = 1; i < LEVEL; ++i) Tovrin::TRBehaviour::dataManager()->NextLevel();
    engine.Step(DT);  // Home, with Map4
    Tovrin::ResourcesManager* loader = Tovrin::TRBehaviour::resourcesManager().get();
    Tovrin::Map* level = loader->GetMapData(LEVEL - 1);

    std::vector<double> frameTimes;
    frameTimes.reserve(16384);
    std::vector<uint64_t> allocs;
    allocs.reserve(4096);
    uint64_t steadyAllocs = 0, steadyFrames = 0, totalFrames = 0, runs = 0, lost = 0;
    // One run from the start line to the win (or a crash); returns the seconds of frame steps.
    auto run = [&](bool counted) {
      phonerun_test::Autopilot pilot;
      game->SetState(Tovrin::States::Playing);
      allocs.clear();
      double seconds = 0;
      while (game->state() == Tovrin::States::Playing && allocs.size() < 3600) {
        pilot.Drive();
        const uint64_t a0 = phonerun_bench::AllocationCount();
        const auto t0 = std::chrono::steady_clock::now();
        engine.Step(DT);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        allocs.push_back(phonerun_bench::AllocationCount() - a0);
        if (counted) frameTimes.push_back(s);
        seconds += s;
      }
      pilot.Lift();
      if (counted) {
        if (game->state() != Tovrin::States::Win) ++lost;
        for (size_t i = WARM_FRAMES; i + FINISH_FRAMES < allocs.size(); ++i) {
          steadyAllocs += allocs[i];
          ++steadyFrames;
        }
        totalFrames += allocs.size();
        ++runs;
      }
      // The same level again: the loader offers Map4 once more, as after a loss.
      loader->mapLast = level;
      game->SetState(Tovrin::States::Home);
      engine.Step(DT);
      return seconds;
    };
    run(false);  // the first run grows the pools and lists that every later run reuses
    for (auto _ : state) state.SetIterationTime(run(true));
    std::sort(frameTimes.begin(), frameTimes.end());
    const double median = frameTimes.empty() ? 0 : frameTimes[frameTimes.size() / 2];
    double total = 0;
    for (double t : frameTimes) total += t;
    state.counters["frames_per_run"] = static_cast<double>(totalFrames) / static_cast<double>(std::max<uint64_t>(runs, 1));
    state.counters["fps"] = total > 0 ? static_cast<double>(totalFrames) / total : 0;
    state.counters["median_frame_us"] = median * 1e6;
    state.counters["allocs"] = steadyFrames ? static_cast<double>(steadyAllocs) / static_cast<double>(steadyFrames) : 0;
    state.counters["lost_runs"] = static_cast<double>(lost);
    Debug::SetConsoleLevel(LogLevel::Info);
    engine.Shutdown();
  }
  AudioSystem::SetBackendFactory(nullptr);
  PlayerPrefs::Close();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_Map4Run)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
