// What an analytics event costs the frame it happens in (a run's start or end, an
// app tap, an ad): the schema's JSON built and the line written through to the
// queue on disk. The uploader's own thread is never on the frame; with nothing to
// report a frame pays nothing at all.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/net/EventQueue.h"
#include "game/services/Analytics.h"

namespace {

void BM_AnalyticsEventToDisk(benchmark::State& state) {
  char pattern[] = "/tmp/phonerun-bench-events-XXXXXX";
  if (!mkdtemp(pattern)) {
    state.SkipWithError("no scratch folder");
    return;
  }
  const std::string dir = pattern;
  {
    engine::EventQueue queue(dir, "bench");
    uint64_t seq = 0;
    for (auto _ : state) {
      const std::string line = Tovrin::Vantro::EventJson(
          {"analytics", "app_used", 1798934400.125, 61.5, "00ff00ff00ff00ff", ++seq, "0123456789abcdef0123456789abcdef", 7},
          {{"app", "BtFire", false}});
      benchmark::DoNotOptimize(queue.Append(line));
      if (seq % 800 == 0) {  // keep the folder small, as the uploader would
        state.PauseTiming();
        queue.Clear();
        state.ResumeTiming();
      }
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_AnalyticsEventToDisk);

}  // namespace
