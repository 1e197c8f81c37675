// The persistent store's cost per call: a committed write and a read, in a scratch
// folder. Reads happen on menu frames (the data managers cache nothing), so a read
// should allocate nothing.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "AllocCounter.h"
#include "engine/platform/PlayerPrefs.h"

namespace {

using engine::PlayerPrefs;

class ScratchStore {
 public:
  ScratchStore() {
    char pattern[] = "/tmp/phonerun-bench-prefs-XXXXXX";
    if (mkdtemp(pattern)) _dir = pattern;
    PlayerPrefs::Open(_dir + "/prefs.sqlite3");
  }
  ~ScratchStore() {
    PlayerPrefs::Close();
    std::error_code ec;
    std::filesystem::remove_all(_dir, ec);
  }

 private:
  std::string _dir;
};

void BM_PlayerPrefsSetInt(benchmark::State& state) {
  ScratchStore store;
  int i = 0;
  const uint64_t before = phonerun_bench::AllocationCount();
  for (auto _ : state) PlayerPrefs::SetInt("LEVEL1", ++i);
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(phonerun_bench::AllocationCount() - before),
                                                benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlayerPrefsSetInt);

void BM_PlayerPrefsGetInt(benchmark::State& state) {
  ScratchStore store;
  for (int k = 0; k < 200; ++k) PlayerPrefs::SetInt("PHONESKIN" + std::to_string(k) + "1", k & 1);
  PlayerPrefs::SetInt("LEVEL1", 12);
  const uint64_t before = phonerun_bench::AllocationCount();
  for (auto _ : state) benchmark::DoNotOptimize(PlayerPrefs::GetInt("LEVEL1", 1));
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(phonerun_bench::AllocationCount() - before),
                                                benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlayerPrefsGetInt);

}  // namespace
