// The soak: 10,000 headless runs of the autopilot in one process, from level 1 on
// through every level and past the last (PHONERUN_SOAK_RUNS sets another count).
// Reports runs per second, resident memory before the first run, after the first
// pass over the levels and at the end (target: under 1 MB of growth), and how the
// runs ended: won, lost, and stuck (never started or timed out; target 0). A crash
// ends the process, and the benchmark with it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/play/Soak.h"
#include "game/services/Analytics.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/VirtualAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/net/BatchUploader.h"
#include "engine/net/EventQueue.h"
#include "engine/resources/Resources.h"

namespace {

int SoakRuns() {
  const char* v = std::getenv("PHONERUN_SOAK_RUNS");
  const long n = v ? std::strtol(v, nullptr, 10) : 0;
  return n > 0 && n <= 1000000 ? static_cast<int>(n) : 10000;
}

void BM_Soak(benchmark::State& state) {
  engine::Resources::SetAssetsRoot(PHONERUN_ASSETS_DIR);
  engine::AudioSystem::SetBackendFactory([] { return std::make_unique<engine::SilentAudioBackend>(); });
  engine::Debug::SetConsoleLevel(engine::LogLevel::Error);
  phonerun_play::SoakOptions o;
  o.runs = SoakRuns();
  phonerun_play::SoakResult r;
  for (auto _ : state) {
    // A stuck run is worth a line: which run, which map, where the phone was.
    r = phonerun_play::Soak(o, [](int i, const std::string& map, const phonerun_play::PlayResult& p) {
      if (p.won || p.end == "lose") return;
      std::fprintf(stderr, "[soak] run %d on %s: %s after %.1f s at x %.2f, z %.1f\n", i + 1, map.c_str(), p.end.c_str(),
                   p.seconds, p.endX, p.endZ);
    });
    state.SetIterationTime(r.seconds);
  }
  engine::Debug::SetConsoleLevel(engine::LogLevel::Info);
  engine::AudioSystem::SetBackendFactory(nullptr);
  if (!r.begun) {
    state.SkipWithError("the game scene did not load");
    return;
  }
  state.counters["runs"] = r.runs;
  state.counters["runs_per_s"] = r.runsPerSecond();
  state.counters["won"] = r.wins;
  state.counters["lost"] = r.losses;
  state.counters["stuck"] = r.stuck;
  state.counters["levels"] = r.levels;
  state.counters["rss_first_kb"] = static_cast<double>(r.rssFirstKb);
  state.counters["rss_start_kb"] = static_cast<double>(r.rssStartKb);
  state.counters["rss_end_kb"] = static_cast<double>(r.rssEndKb);
  state.counters["rss_growth_kb"] = static_cast<double>(r.growthKb());
  // With a collector ($PHONERUN_ANALYTICS_URL): what the soak's events cost to deliver.
  const engine::UploaderStats sent = Tovrin::Vantro::Analytics::uploaderStats();
  if (sent.requests > 0) {
    state.counters["analytics_requests"] = static_cast<double>(sent.requests);
    state.counters["analytics_bytes"] = static_cast<double>(sent.bytes);
    state.counters["analytics_events"] = static_cast<double>(sent.events);
    state.counters["analytics_failures"] = static_cast<double>(sent.failures);
    if (const engine::EventQueue* q = Tovrin::Vantro::Analytics::queue())
      state.counters["analytics_dropped"] = static_cast<double>(q->dropped());
  }
}
BENCHMARK(BM_Soak)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

}  // namespace
