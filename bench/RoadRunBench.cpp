// A whole run of the last authored level (Map4: sliders, spinners, walls, pillars,
// gates, the bridge and the finish) in the real game scene, headless: game logic,
// physics, animators and tweens, steered by the look-ahead driver through the pan
// gesture. One iteration is one run from the start to the win (a run lost on the way
// is played again and left out); the time counted is the frame steps only (the
// driver's thinking is left out). Reports frames per
// second, median CPU per frame and heap allocations per steady frame (target 0)
// between the opening and the finish. The frames where a gate puts its app on the
// phone or an effect goes off make objects by design (templates instantiated when
// they happen); they and the frame after each are counted apart (event_allocs).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "AllocCounter.h"
#include "app/play/Autopilot.h"
#include "RunBench.h"

using namespace engine;
using phonerun_bench::GameSession;

namespace {

constexpr int LEVEL = 5;            // Map4
constexpr int WARM_FRAMES = 60;     // the opening: first updates and contacts, the start pad's burst
constexpr int FINISH_FRAMES = 30;   // the win and its effects

// One frame of a run, in a function of its own so that a profiler can count the run's
// frames alone (callgrind's --toggle-collect='*RoadFrame*').
[[gnu::noinline]] void RoadFrame(engine::Engine& e) { e.Step(GameSession::DT); }

void BM_Map4Run(benchmark::State& state) {
  GameSession s(LEVEL);
  if (!s.ok()) {
    state.SkipWithError("the game scene did not load");
    return;
  }
  Tovrin::Game* game = s.game;
  std::vector<double> frameTimes;
  frameTimes.reserve(16384);
  phonerun_bench::FrameLog log(4096);
  uint64_t steadyAllocs = 0, steadyFrames = 0, eventAllocs = 0, eventFrames = 0;
  uint64_t totalFrames = 0, runs = 0, lost = 0;
  std::vector<double> runTimes;
  runTimes.reserve(4096);
  // One run from the start line to the win (or a crash); returns the seconds of frame
  // steps, and whether the run was won. Only won runs are counted: a crash ends a run
  // part-way and would mix a shorter road into the figures.
  auto run = [&](bool counted, bool& won) {
    phonerun_play::Autopilot pilot;
    pilot.tapApps = false;  // the road itself: the apps' own objects are another benchmark's
    game->SetState(Tovrin::States::Playing);
    log.Clear();
    runTimes.clear();
    phonerun_bench::EventWatch watch;
    double seconds = 0;
    while (game->state() == Tovrin::States::Playing && log.allocs.size() < 3600) {
      pilot.Drive();
      const auto m = phonerun_bench::Measure([&] { RoadFrame(*s.engine); });
      log.Add(m.allocs, watch.Changed());
      runTimes.push_back(m.seconds);
      seconds += m.seconds;
    }
    pilot.Lift();
    won = game->state() == Tovrin::States::Win;
    if (counted && !won) ++lost;
    if (counted && won) {
      frameTimes.insert(frameTimes.end(), runTimes.begin(), runTimes.end());
      log.Split(WARM_FRAMES, FINISH_FRAMES, steadyAllocs, steadyFrames, eventAllocs, eventFrames);
      totalFrames += log.allocs.size();
      ++runs;
    }
    s.Again();
    return seconds;
  };
  bool won = false;
  run(false, won);  // the first run grows the pools and lists that every later run reuses
  for (auto _ : state) {
    double seconds = 0;
    for (int attempt = 0; attempt < 4; ++attempt) {  // a lost run is played again
      seconds = run(true, won);
      if (won) break;
    }
    state.SetIterationTime(seconds);
  }
  const double median = phonerun_bench::Median(frameTimes);
  double total = 0;
  for (double t : frameTimes) total += t;
  state.counters["frames_per_run"] = phonerun_bench::Ratio(totalFrames, std::max<uint64_t>(runs, 1));
  state.counters["fps"] = total > 0 ? static_cast<double>(totalFrames) / total : 0;
  state.counters["median_frame_us"] = median * 1e6;
  state.counters["allocs"] = phonerun_bench::Ratio(steadyAllocs, steadyFrames);
  state.counters["event_frames_per_run"] = phonerun_bench::Ratio(eventFrames, std::max<uint64_t>(runs, 1));
  state.counters["event_allocs"] = phonerun_bench::Ratio(eventAllocs, eventFrames);
  state.counters["won_runs"] = static_cast<double>(runs);
  state.counters["lost_runs"] = static_cast<double>(lost);  // played again, not counted
}
BENCHMARK(BM_Map4Run)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
