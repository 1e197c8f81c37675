// Peak resident memory of a whole game process: 1,200 frames (20 s of game) of
// level 1 started by itself, offscreen (rendered into an image), headless, and in a
// window when there is a display. Each run is the real `phonerun` binary in a child
// process with a fresh data folder, so nothing this benchmark process has grown is
// counted and no player's save is touched; the figure is the kernel's high-water
// mark of the child. The offscreen run should stay near the windowed one: a renderer
// that lets frames queue up in the driver grows by megabytes a frame.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/DisplayProbe.h"

extern char** environ;

#ifdef PHONERUN_GAME_BIN
namespace {

constexpr int FRAMES = 1200;

struct ChildRun {
  bool ok = false;
  double peakMb = 0;
  double seconds = 0;
  std::string log;  // what the game printed
};

ChildRun RunGame(const std::vector<std::string>& modeArgs) {
  ChildRun r;
  char pattern[] = "/tmp/phonerun-bench-memory-XXXXXX";
  if (!mkdtemp(pattern)) return r;
  const std::string dir = pattern;
  std::vector<std::string> args = {PHONERUN_GAME_BIN, "--frames", std::to_string(FRAMES), "--autostart",
                                   "--assets", PHONERUN_ASSETS_DIR};
  args.insert(args.end(), modeArgs.begin(), modeArgs.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStrings = {"PHONERUN_DATA_DIR=" + dir, "ALSOFT_DRIVERS=null"};
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("PHONERUN_DATA_DIR=", 0) != 0 && v.rfind("ALSOFT_DRIVERS=", 0) != 0) envStrings.push_back(v);
  }
  std::vector<char*> envp;
  for (std::string& v : envStrings) envp.push_back(v.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  const std::string logPath = dir + "/log.txt";
  posix_spawn_file_actions_addopen(&fa, 2, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const auto t0 = std::chrono::steady_clock::now();
  const int spawned = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  if (spawned == 0) {
    int status = 0;
    struct rusage ru {};
    if (wait4(pid, &status, 0, &ru) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      r.ok = true;
      r.peakMb = static_cast<double>(ru.ru_maxrss) / 1024.0;  // kilobytes on Linux
    }
  }
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::ostringstream log;
  log << std::ifstream(logPath).rdbuf();
  r.log = log.str();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return r;
}

void BM_PeakMemoryLevel1(benchmark::State& state) {
  const bool window = engine::ChooseDisplay(engine::DisplayEnvironment::Process()).kind != engine::DisplayKind::None;
  for (auto _ : state) {
    const ChildRun off = RunGame({"--offscreen"});
    const ChildRun head = RunGame({"--headless"});
    // Flat out: the frames are the same, only the wall time is shorter.
    ChildRun win = window ? RunGame({"--no-vsync"}) : ChildRun{};
    // A display named in the environment that does not answer: the game ran headless.
    if (win.log.find("no display here") != std::string::npos) win.ok = false;
    if (!off.ok || !head.ok) {
      state.SkipWithError("the game did not run to the end");
      return;
    }
    state.SetIterationTime(off.seconds + head.seconds + win.seconds);
    state.counters["frames"] = FRAMES;
    state.counters["offscreen_mb"] = off.peakMb;
    state.counters["headless_mb"] = head.peakMb;
    if (win.ok) {
      state.counters["windowed_mb"] = win.peakMb;
      state.counters["offscreen_over_windowed"] = off.peakMb / win.peakMb;
    }
  }
}
BENCHMARK(BM_PeakMemoryLevel1)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

}  // namespace
#endif
