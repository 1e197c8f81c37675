// Long play in one process, short form: the autopilot plays 200 runs back to back
// from level 1, through every level and past the last, in one headless session.
// None may get stuck, each win stores the next level (a loss replays the same one),
// most runs are won, every authored level is played, and the
// process's resident memory after the last run stays within 1 MB of what it was
// after the first pass over the levels. (The benchmark plays 10,000.)
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/play/Soak.h"
#include "engine/core/Log.h"

namespace {

#ifdef PHONERUN_SANITIZE
// The sanitizers' build is ten to twenty times slower: a few runs back to back, since
// the level tests already play every level there; the full soak is the normal build's.
constexpr int RUNS = 6;
#else
constexpr int RUNS = 200;
#endif
constexpr int64_t MAX_GROWTH_KB = 1024;

TEST(Soak, RunAfterRunTheGameNeitherStallsNorGrows) {
  engine::Debug::SetConsoleLevel(engine::LogLevel::Warning);
  phonerun_play::SoakOptions o;
  o.runs = RUNS;
  std::string firstBad, lost;
  const phonerun_play::SoakResult r = phonerun_play::Soak(o, [&](int i, const std::string& map, const phonerun_play::PlayResult& p) {
    if (p.won) return;
    const std::string what = "run " + std::to_string(i + 1) + " on " + map + " ended " + p.end + " at x " +
                             std::to_string(p.endX) + ", z " + std::to_string(p.endZ) + ", apps " +
                             phonerun_play::AppsText(p);
    if (firstBad.empty()) firstBad = what;
    lost += "[soak]   " + what + "\n";
  });
  engine::Debug::SetConsoleLevel(engine::LogLevel::Info);
  ASSERT_TRUE(r.begun);
  std::printf("%s", lost.c_str());
  std::printf("[soak] %d runs in %.1f s (%.1f runs/s): %d won, %d lost, %d stuck; level %d; resident %lld kB first, "
              "%lld kB after %d runs, %lld kB at the end (%+lld kB)\n",
              r.runs, r.seconds, r.runsPerSecond(), r.wins, r.losses, r.stuck, r.lastLevel,
              static_cast<long long>(r.rssFirstKb), static_cast<long long>(r.rssStartKb), r.levels,
              static_cast<long long>(r.rssEndKb), static_cast<long long>(r.growthKb()));
  EXPECT_EQ(r.runs, RUNS);
  EXPECT_EQ(r.stuck, 0) << firstBad;
  EXPECT_EQ(r.wins + r.losses, RUNS);
  EXPECT_GE(r.wins, RUNS * 9 / 10) << "the autopilot wins most runs; first lost: " << firstBad;
  EXPECT_EQ(r.lastLevel, r.wins + 1) << "each win stored the next level";
  ASSERT_GT(r.levels, 0);
  if (RUNS >= 2 * r.levels) {  // room for a few losses on the way
    for (int l = 0; l < r.levels; ++l) EXPECT_GT(r.maps.count("Map" + std::to_string(l)), 0u) << "Map" << l << " was never played";
  }
#ifndef PHONERUN_SANITIZE
  // AddressSanitizer keeps freed memory in quarantine, so resident memory grows there
  // without a leak; its leak check at exit stands in for this bound.
  EXPECT_LT(r.growthKb(), MAX_GROWTH_KB);
#endif
}

}  // namespace
