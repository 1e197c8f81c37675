// What the whole-run benchmarks share: the game scene booted headless with the phone
// and its camera rig on a chosen level, and the rule that tells steady frames from
// event frames. A frame that makes objects (a gate's app button, a fire ball, an
// effect going off) or runs the ad network's own work is an event, and so is the frame
// after it (the new objects' first update); the others are steady and should not
// touch the heap. The steady-frame guard in tests/e2e/alloc holds runs to the same rule.
#pragma once
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "engine/ads/DemoAdNetwork.h"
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
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/world/Map.h"
#include "game/world/ResourcesManager.h"

namespace phonerun_bench {

// The game scene as the application loads it, with level `level` (1-based) on offer,
// in Home after one frame; silent audio, prefs in a temporary folder, the default
// portrait screen (steering scales with the screen) and one seed for shakes and
// effects, so the run is the same whatever ran before it in this process.
class GameSession {
 public:
  static constexpr float DT = 1.0f / 60.0f;  // seconds a frame

  explicit GameSession(int level) {
    char pattern[] = "/tmp/phonerun-bench-run-XXXXXX";
    _dir = mkdtemp(pattern) ? pattern : "";
    engine::PlayerPrefs::Open(_dir + "/prefs.sqlite3");
    engine::Resources::SetAssetsRoot(PHONERUN_ASSETS_DIR);
    engine::LoadProjectSettings();
    engine::AudioSystem::SetBackendFactory([] { return std::make_unique<engine::SilentAudioBackend>(); });
    engine::Screen::SetSize(468, 1008);
    engine::Random::InitState(4);
    engine.emplace();
    engine::Debug::SetConsoleLevel(engine::LogLevel::Error);
    engine::RuntimeInitialize::RunBeforeSceneLoad();
    if (!engine::SceneManager::LoadScene("Game")) return;
    game = Tovrin::TRBehaviour::game().get();
    if (!Tovrin::TRBehaviour::player()) {
      engine::Instantiate(engine::Resources::Load<engine::GameObject>("Player/Player"), game->transform());
      engine::GameObject* rig = engine::Instantiate(engine::Resources::Load<engine::GameObject>("Player/CameraRig"));
      rig->GetComponent<Tovrin::CameraFollow>()->followTarget = Tovrin::TRBehaviour::player()->character->transform();
    }
    for (int i = 1; i < level; ++i) Tovrin::TRBehaviour::dataManager()->NextLevel();
    engine->Step(DT);  // Home, with the level loaded
    loader = Tovrin::TRBehaviour::resourcesManager().get();
    _level = loader->GetMapData(level - 1);
  }
  ~GameSession() {
    engine::Debug::SetConsoleLevel(engine::LogLevel::Info);
    if (engine) engine->Shutdown();
    engine.reset();
    engine::AudioSystem::SetBackendFactory(nullptr);
    engine::PlayerPrefs::Close();
    std::error_code ec;
    std::filesystem::remove_all(_dir, ec);
  }
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  bool ok() const { return game != nullptr && _level != nullptr; }
  // The same level again, as after a loss: the loader offers it once more.
  void Again() {
    loader->mapLast = _level;
    game->SetState(Tovrin::States::Home);
    engine->Step(DT);
  }

  std::optional<engine::Engine> engine;
  Tovrin::Game* game = nullptr;
  Tovrin::ResourcesManager* loader = nullptr;

 private:
  std::string _dir;
  Tovrin::Map* _level = nullptr;
};

// Watches for the things that make a frame an event: objects made (of any kind; an
// object made and destroyed in the same frame still counts) and the ad network's work.
class EventWatch {
 public:
  EventWatch() { Take(_made, _adWork); }
  // Whether anything happened since the last call; counts the objects made.
  bool Changed() {
    uint64_t made = 0, adWork = 0;
    Take(made, adWork);
    const bool changed = made != _made || adWork != _adWork;
    madeSince = made - _made;
    _made = made;
    _adWork = adWork;
    return changed;
  }
  uint64_t madeSince = 0;  // objects made in the window Changed() last closed

 private:
  // Every slot of the object table counts each object destroyed in it (its generation
  // went up) and the one living there now.
  static void Take(uint64_t& made, uint64_t& adWork) {
    made = 0;
    for (const engine::ObjectTable::Entry& e : engine::ObjectTable::Entries()) made += e.gen - 1u + (e.ptr ? 1u : 0u);
    const engine::DemoAdNetwork* ads = engine::DemoAdNetwork::Find();
    adWork = ads ? ads->timersFired() : 0;
  }
  uint64_t _made = 0, _adWork = 0;
};

// Per-frame allocations and events of one run, and the steady/event split between
// its opening and its finish.
struct FrameLog {
  std::vector<uint64_t> allocs;
  std::vector<bool> events;

  // Room for `frames` frames, so that logging a run allocates nothing.
  explicit FrameLog(size_t frames) {
    allocs.reserve(frames);
    events.reserve(frames);
  }

  void Clear() {
    allocs.clear();
    events.clear();
  }
  void Add(uint64_t allocations, bool event) {
    allocs.push_back(allocations);
    events.push_back(event);
  }
  // Adds this run's frames after `opening` and before the last `finish` to the totals.
  void Split(size_t opening, size_t finish, uint64_t& steadyAllocs, uint64_t& steadyFrames, uint64_t& eventAllocs,
             uint64_t& eventFrames) const {
    for (size_t f = std::max<size_t>(opening, 1); f + finish < allocs.size(); ++f) {
      if (events[f] || events[f - 1]) {
        eventAllocs += allocs[f];
        ++eventFrames;
      } else {
        steadyAllocs += allocs[f];
        ++steadyFrames;
      }
    }
  }
};

// One measured frame: the seconds and the heap allocations of `work` (a frame step
// and whatever is timed with it).
struct Measured {
  double seconds;
  uint64_t allocs;
};
template <class Work>
Measured Measure(Work&& work) {
  const uint64_t a0 = AllocationCount();
  const auto t0 = std::chrono::steady_clock::now();
  work();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return {seconds, AllocationCount() - a0};
}

inline double Ratio(uint64_t a, uint64_t b) { return b ? static_cast<double>(a) / static_cast<double>(b) : 0.0; }

// The median of frame times (sorts them); 0 when there are none.
inline double Median(std::vector<double>& times) {
  if (times.empty()) return 0;
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace phonerun_bench
