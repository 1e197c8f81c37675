// The running phone, frame by frame: the authored phone and camera rig on a road of
// ground tiles, in Playing, with a finger dragging from side to side every frame
// (pan gesture, steering ray, slide, yaw, camera follow, run animation). Time per
// frame and heap allocations per steady-state frame (target 0).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "AllocCounter.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "game/flow/Game.h"
#include "game/foundation/DataManager.h"
#include "game/player/Cam.h"
#include "game/player/CameraFollow.h"
#include "game/player/Character.h"
#include "game/player/Player.h"

using namespace engine;

namespace {

// The tiles join end to end. Tile 0 is centred at z = 100 * 0.5 - 20 = 30 and covers -20 to 80,
// and tile 11 ends at 1180. Each box is 1 high and centred at y = -0.5, so the road surface is y =
// 0.
constexpr int TILES = 12;
constexpr float TILE_LENGTH = 100.0f;

void BM_PlayerRunFrame(benchmark::State& state) {
  char pattern[] = "/tmp/phonerun-bench-player-XXXXXX";
  const std::string dir = mkdtemp(pattern) ? pattern : "";
  PlayerPrefs::Open(dir + "/prefs.sqlite3");
  Resources::SetAssetsRoot(PHONERUN_ASSETS_DIR);
  LoadProjectSettings();
  {
    Engine engine;
    Debug::SetConsoleLevel(LogLevel::Error);
    GameObject::Create("DataManager")->AddComponent<Tovrin::DataManager>();
    auto* game = GameObject::Create("Game")->AddComponent<Tovrin::Game>();
    GameObject* phone = Instantiate(Resources::Load<GameObject>("Player/Player"), game->transform());
    GameObject* rig = Instantiate(Resources::Load<GameObject>("Player/CameraRig"));
    if (!phone || !rig) {
      state.SkipWithError("the phone or the camera rig did not load");
      return;
    }
    auto* player = phone->GetComponent<Tovrin::Player>();
    Tovrin::Character* character = player->character.get();
    rig->GetComponent<Tovrin::CameraFollow>()->followTarget = character->transform();
    auto* cam = rig->GetComponent<Tovrin::Cam>();
    for (int i = 0; i < TILES; ++i) {
      GameObject* tile = GameObject::Create("Tile");
      tile->SetLayer(LayerMask::NameToLayer("Ground"));
      auto* box = tile->AddComponent<BoxCollider>();
      box->SetCenter({0, -0.5f, TILE_LENGTH * (static_cast<float>(i) + 0.5f) - 20.0f});
      box->SetSize({16, 1, TILE_LENGTH});
    }
    engine.StepFrames(2);
    player->ResetCharacter();
    cam->ResetCam();
    game->SetState(Tovrin::States::Playing);
    Input& input = Input::Get();
    // Pressed once and never lifted in the benchmark, so every later move on pointer 0 continues
    // one long drag.
    input.PushDown(0, {234, 300});
    int frame = 0;
    // Sweeps x between 54 and 414, a full swing taking about 126 frames (2 pi / 0.05). The frame
    // count runs on through warm-up and resets, so the finger never jumps.
    auto drag = [&] {
      const float x = 234.0f + 180.0f * std::sin(static_cast<float>(frame++) * 0.05f);
      input.PushMove(0, {x, 300});
    };
    for (int i = 0; i < 120; ++i) {  // warm up: pools, caches, the first contacts
      drag();
      engine.Step(1.0f / 60.0f);
    }
    uint64_t allocs = 0, frames = 0;
    float farthest = 0;
    for (auto _ : state) {
      // The limit is 11 * 100 - 60 = 1040, which leaves 140 units of road ahead when the phone is
      // sent back to the start.
      if (character->transform()->position().z > (TILES - 1) * TILE_LENGTH - 60.0f) {
        // The reset and its ten settling frames stay out of the time, and out of the allocation
        // count too, since that is only sampled further down.
        state.PauseTiming();
        // Must be read before the reset, which would lose the distance reached.
        farthest = character->transform()->position().z;
        player->ResetCharacter();
        cam->ResetCam();
        for (int i = 0; i < 10; ++i) {
          drag();
          engine.Step(1.0f / 60.0f);
        }
        state.ResumeTiming();
      }
      const uint64_t before = phonerun_bench::AllocationCount();
      drag();
      engine.Step(1.0f / 60.0f);
      allocs += phonerun_bench::AllocationCount() - before;
      ++frames;
    }
    // Covers a run too short to reach a reset, where farthest is still 0.
    farthest = std::max(farthest, character->transform()->position().z);
    state.counters["allocs"] = static_cast<double>(allocs) / static_cast<double>(frames ? frames : 1);
    state.counters["z"] = farthest;
    // Only runs of more than 300 frames (5 s) are judged, because the library also tries short
    // iteration counts in which the phone could not have got far.
    if (frames > 300 && farthest < 100.0f) state.SkipWithError("the phone did not run");
    Debug::SetConsoleLevel(LogLevel::Info);
  }
  PlayerPrefs::Close();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_PlayerRunFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
