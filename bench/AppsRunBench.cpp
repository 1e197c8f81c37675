// A whole run of level 2 (Map1) with lightning and fire firing: the look-ahead driver
// steers through the gates that offer them, and a thumb taps those two buttons,
// through the event system, every time their cooldowns let it (another app a gate on
// the way gives is left alone). Fire balls fly down the road, lightning strikes the
// nearest obstacle ahead, obstacles burst; the level is won. One iteration is one run from the start to the win; the time counted
// is the taps and the frame steps (the driver's thinking is left out).
//
// Reports median CPU per frame and heap allocations: per steady frame between the
// opening and the finish (target 0, with balls in flight and effects playing), and
// per spawn (a frame that made objects, with the frame after it: a tap's balls or
// strike effect, an explosion, a gate's button), both as the event frames' average
// and as the cost of one tap that spawned.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "AllocCounter.h"
#include "app/play/Autopilot.h"
#include "RunBench.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/apps/BtElec.h"
#include "game/apps/BtFire.h"
#include "game/apps/Gate.h"
#include "game/player/Cam.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/world/Map.h"

using namespace engine;
using phonerun_bench::GameSession;

namespace {

constexpr int LEVEL = 2;            // Map1: lightning at the start, then fire beside it
constexpr int WARM_FRAMES = 60;     // the opening: first updates and contacts, the start pad's burst
constexpr int FINISH_FRAMES = 30;   // the win and its effects
constexpr int THUMB = 8;

// The thumb: presses a button in one frame and lifts in the next, where the click acts.
class Thumb {
 public:
  std::vector<Tovrin::BtApp*> Buttons() const {
    _buttons.clear();
    Tovrin::Player* p = Tovrin::TRBehaviour::player().get();
    if (p && p->appPos) p->appPos->gameObject()->GetComponentsInChildren(_buttons, false);
    std::erase_if(_buttons, [](Tovrin::BtApp* b) { return b->gameObject()->isDestroyed(); });
    return _buttons;
  }
  template <class T>
  bool Has() const {
    for (Tovrin::BtApp* b : Buttons())
      if (dynamic_cast<T*>(b)) return true;
    return false;
  }
  // The next fire or lightning button whose cooldown is over and that has grown in,
  // taking turns (the level's other apps are left alone).
  Tovrin::BtApp* Ready() {
    const std::vector<Tovrin::BtApp*> bs = Buttons();
    for (size_t k = 0; k < bs.size(); ++k) {
      Tovrin::BtApp* b = bs[(_turn + k) % bs.size()];
      const bool ours = dynamic_cast<Tovrin::BtFire*>(b) || dynamic_cast<Tovrin::BtElec*>(b);
      if (ours && b->bAction && b->bAction->interactable() && b->transform()->localScale().x > 0.99f) {
        _turn = (_turn + k + 1) % bs.size();
        return b;
      }
    }
    return nullptr;
  }
  void Press(Tovrin::BtApp* b) {
    engine::Vector3 c[4];
    b->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
    const engine::Vector3 s = Tovrin::TRBehaviour::cam()->trCamera->WorldToScreenPoint((c[0] + c[2]) * 0.5f);
    _at = engine::Vector2(s.x, s.y);
    engine::UISystem::Get().eventSystem.PointerDown(THUMB, _at);
    pressed = true;
  }
  // Lifts the thumb; true when a press was lifted (the click happens here).
  bool Lift() {
    if (!pressed) return false;
    engine::UISystem::Get().eventSystem.PointerUp(THUMB, _at);
    pressed = false;
    return true;
  }
  bool pressed = false;

 private:
  mutable std::vector<Tovrin::BtApp*> _buttons;
  size_t _turn = 0;
  engine::Vector2 _at{0, 0};
};

// The nearest gate ahead that offers an app the phone does not have yet.
const Tovrin::Gate* WantedGate(const Thumb& thumb, Tovrin::Map* map, float phoneZ) {
  const Tovrin::Gate* best = nullptr;
  engine::Transform* gates = map ? map->gatesParent.get() : nullptr;
  if (!gates) return nullptr;
  const bool fire = thumb.Has<Tovrin::BtFire>(), elec = thumb.Has<Tovrin::BtElec>();
  for (int i = 0; i < gates->childCount(); ++i) {
    const Tovrin::Gate* g = gates->GetChild(i)->gameObject()->GetComponent<Tovrin::Gate>();
    if (!g || g->gameObject()->isDestroyed() || !g->app) continue;
    const float dz = g->transform()->position().z - phoneZ;
    const bool wanted = (dynamic_cast<const Tovrin::BtFire*>(g->app.get()) && !fire) ||
                        (dynamic_cast<const Tovrin::BtElec*>(g->app.get()) && !elec);
    if (wanted && dz > 1.0f && dz < 16.0f && (!best || g->transform()->position().z < best->transform()->position().z))
      best = g;
  }
  return best;
}

void BM_AppsRun(benchmark::State& state) {
  GameSession s(LEVEL);
  if (!s.ok()) {
    state.SkipWithError("the game scene did not load");
    return;
  }
  Tovrin::Game* game = s.game;
  std::vector<double> frameTimes;
  frameTimes.reserve(16384);
  phonerun_bench::FrameLog log(4096);
  std::vector<char> tapSpawned;  // per frame: 'f' or 'e' when a fire or lightning tap made objects
  tapSpawned.reserve(4096);
  uint64_t steadyAllocs = 0, steadyFrames = 0, eventAllocs = 0, eventFrames = 0, spawnFrames = 0;
  uint64_t tapAllocs[2] = {0, 0}, spawningTaps[2] = {0, 0}, fireTaps = 0, elecTaps = 0, cleared = 0;
  uint64_t totalFrames = 0, runs = 0, lost = 0;
  auto run = [&](bool counted) {
    phonerun_play::Autopilot pilot;
    pilot.tapApps = false;  // steering only: the thumb below taps as the cooldowns allow
    Thumb thumb;
    Tovrin::BtApp* pressing = nullptr;
    game->SetState(Tovrin::States::Playing);
    Tovrin::Map* map = game->map.get();
    const size_t obstacles = map ? map->obstacles.size() : 0;
    log.Clear();
    tapSpawned.clear();
    uint64_t fire = 0, elec = 0, spawns = 0;
    phonerun_bench::EventWatch watch;
    double seconds = 0;
    while (game->state() == Tovrin::States::Playing && log.allocs.size() < 3600) {
      Tovrin::Character* ch = Tovrin::TRBehaviour::player()->character.get();
      const engine::Vector3 at = ch->transform()->position();
      if (const Tovrin::Gate* g = WantedGate(thumb, map, at.z))
        pilot.Touch(g->transform()->position().x, at, Tovrin::TRBehaviour::player().get());
      else
        pilot.Drive();
      Tovrin::BtApp* next = thumb.pressed ? nullptr : thumb.Ready();
      bool clicked = false;
      const auto m = phonerun_bench::Measure([&] {
        clicked = thumb.Lift();
        if (next) thumb.Press(next);
        s.engine->Step(GameSession::DT);
      });
      const bool event = watch.Changed();
      log.Add(m.allocs, event);
      const bool isElec = dynamic_cast<Tovrin::BtElec*>(pressing) != nullptr;
      tapSpawned.push_back(clicked && pressing && event ? (isElec ? 'e' : 'f') : 0);
      spawns += event && watch.madeSince > 0;
      if (clicked && pressing) (isElec ? elec : fire)++;
      pressing = next;
      if (counted) frameTimes.push_back(m.seconds);
      seconds += m.seconds;
    }
    thumb.Lift();
    pilot.Lift();
    if (counted) {
      if (game->state() != Tovrin::States::Win) ++lost;
      log.Split(WARM_FRAMES, FINISH_FRAMES, steadyAllocs, steadyFrames, eventAllocs, eventFrames);
      for (size_t f = 0; f + 1 < tapSpawned.size(); ++f)
        if (tapSpawned[f]) {
          // The tap's own frame and the next, unless the next began another event.
          const int k = tapSpawned[f] == 'e';
          tapAllocs[k] += log.allocs[f] + (log.events[f + 1] ? 0 : log.allocs[f + 1]);
          ++spawningTaps[k];
        }
      spawnFrames += spawns;
      fireTaps += fire;
      elecTaps += elec;
      if (map) cleared += obstacles - std::min(obstacles, map->obstacles.size());
      totalFrames += log.allocs.size();
      ++runs;
    }
    s.Again();
    return seconds;
  };
  run(false);  // the first run grows the pools and lists that every later run reuses
  for (auto _ : state) state.SetIterationTime(run(true));
  const double median = phonerun_bench::Median(frameTimes);
  const uint64_t n = std::max<uint64_t>(runs, 1);
  state.counters["frames_per_run"] = phonerun_bench::Ratio(totalFrames, n);
  state.counters["median_frame_us"] = median * 1e6;
  state.counters["fire_taps_per_run"] = phonerun_bench::Ratio(fireTaps, n);
  state.counters["elec_taps_per_run"] = phonerun_bench::Ratio(elecTaps, n);
  state.counters["cleared_per_run"] = phonerun_bench::Ratio(cleared, n);
  state.counters["spawns_per_run"] = phonerun_bench::Ratio(spawnFrames, n);
  state.counters["allocs"] = phonerun_bench::Ratio(steadyAllocs, steadyFrames);
  state.counters["event_allocs"] = phonerun_bench::Ratio(eventAllocs, eventFrames);
  state.counters["fire_tap_allocs"] = phonerun_bench::Ratio(tapAllocs[0], spawningTaps[0]);
  state.counters["elec_tap_allocs"] = phonerun_bench::Ratio(tapAllocs[1], spawningTaps[1]);
  state.counters["lost_runs"] = static_cast<double>(lost);
}
BENCHMARK(BM_AppsRun)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
