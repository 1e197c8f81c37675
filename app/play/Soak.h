// Long play in one process: the autopilot plays run after run of one headless
// session, from level 1 on through every level and past the last, as a player who
// keeps playing would. Counts how the runs ended, how many runs a second the game
// gets through, and the process's resident memory after the first pass over the
// levels and at the end (a game that keeps anything per run grows). Used by the
// soak benchmark (10,000 runs) and its short form among the tests.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "app/play/Session.h"

namespace phonerun_play {

struct SoakOptions {
  int runs = 200;
  uint64_t seed = 1;
  float maxSeconds = 90;  // game seconds a run may take before it counts as stuck
  int warmRuns = 0;       // runs before the first memory reading; 0: one pass over the levels
};

struct SoakResult {
  bool begun = false;  // the session's scene loaded
  int runs = 0, wins = 0, losses = 0, stuck = 0;  // stuck: never started, or timed out
  int levels = 0;                     // authored levels found
  int lastLevel = 0;                  // the stored level after the last run
  std::map<std::string, int> maps;    // runs per map played
  double seconds = 0;                 // wall time of the runs
  int64_t rssFirstKb = 0;             // resident memory before the first run (kilobytes)
  int64_t rssStartKb = 0;             // after the warm runs
  int64_t rssEndKb = 0;               // after the last run
  double runsPerSecond() const { return seconds > 0 ? runs / seconds : 0; }
  int64_t growthKb() const { return rssEndKb - rssStartKb; }
};

// Resident memory of this process now (kilobytes), or 0 where it cannot be read.
int64_t ResidentKb();

// `each` hears every run as it ends (its 0-based index, the map played, the result).
SoakResult Soak(const SoakOptions& o,
                const std::function<void(int, const std::string&, const PlayResult&)>& each = {});

}  // namespace phonerun_play
