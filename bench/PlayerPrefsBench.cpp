// The persistent store's cost per call: a committed write and a read, in a scratch
// folder. Reads happen on menu frames (the data managers cache nothing), so a read
// should allocate nothing. While another program holds the save locked, a write
// is held back and each frame tries once to write what is held: both must cost
// microseconds, never a wait for the lock.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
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
    PlayerPrefs::Open(path());
  }
  std::string path() const { return _dir + "/prefs.sqlite3"; }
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

// The save held by a second connection's write transaction, as the sqlite3 shell
// holds it after BEGIN EXCLUSIVE.
class HeldLock {
 public:
  explicit HeldLock(const std::string& path) {
    sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
  }
  ~HeldLock() {
    sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(_db);
  }

 private:
  sqlite3* _db = nullptr;
};

void BM_PlayerPrefsSetIntWhileLocked(benchmark::State& state) {
  ScratchStore store;
  PlayerPrefs::SetInt("LEVEL1", 1);
  HeldLock lock(store.path());
  int i = 0;
  for (auto _ : state) PlayerPrefs::SetInt("LEVEL1", ++i);
  state.counters["waited_s"] = PlayerPrefs::Locking().waitedSeconds;
}
BENCHMARK(BM_PlayerPrefsSetIntWhileLocked);

void BM_PlayerPrefsFrameRetryWhileLocked(benchmark::State& state) {
  ScratchStore store;
  PlayerPrefs::SetInt("LEVEL1", 1);
  HeldLock lock(store.path());
  PlayerPrefs::SetInt("LEVEL1", 2);
  for (auto _ : state) PlayerPrefs::RetryHeldBack();
  state.counters["waited_s"] = PlayerPrefs::Locking().waitedSeconds;
}
BENCHMARK(BM_PlayerPrefsFrameRetryWhileLocked);

}  // namespace
