// What a user sees at the command line: a value the programs cannot use is refused
// with the flag's line and the usage line, and exit status 2.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "RunProgram.h"

namespace {

namespace fs = std::filesystem;

// Reads the whole file unchanged: stream buffer iterators skip no whitespace, and binary mode
// translates nothing. A file that cannot be opened gives an empty string rather than an error, so
// a caller that compares contents must first know the file is there.
std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using phonerun_test::RunProgram;

TEST(CommandLine, BadValuesAreRefusedWithTheUsageLineAndStatusTwo) {
  struct Case {
    const char* program;
    std::vector<std::string> args;
    const char* says;  // part of the refusal line
  };
  // Complete up to the flag under test, so the refusal has to come from what a row adds. The row
  // that lacks --out spells out its own arguments instead.
  const std::vector<std::string> shot = {"screenshot", "--scene", "Game", "--out", "/nonexistent/x.png"};
  // Works on a copy, so each row starts from the same base: {"--frames", "-5"} becomes screenshot
  // --scene Game --out /nonexistent/x.png --frames -5.
  auto screenshot = [&](std::vector<std::string> more) {
    std::vector<std::string> a = shot;
    a.insert(a.end(), more.begin(), more.end());
    return a;
  };
  // One mistake per row. Limits differ between the programs: --frames 0 is refused for a
  // screenshot, while phonerun accepts it (see GoodValuesRun). A flag given without the one it
  // depends on is refused too, such as --miss-every without --autopilot.
  const Case cases[] = {
      {"phonerun", {"--headless", "--frames", ""}, "bad --frames ''"},
      {"phonerun", {"--headless", "--frames", "-5"}, "bad --frames '-5'"},
      {"phonerun", {"--headless", "--frames", "12abc"}, "bad --frames"},
      {"phonerun", {"--headless", "--frames"}, "--frames needs a value"},
      {"phonerun", {"--headless", "--size", "100x100junk"}, "bad --size '100x100junk'"},
      {"phonerun", {"--headless", "--size", "0x100"}, "bad --size"},
      {"phonerun", {"--headless", "--msaa", "abc"}, "bad --msaa 'abc'"},
      {"phonerun", {"--headless", "--msaa", "17"}, "bad --msaa"},
      {"phonerun", {"--headless", "--scene", ""}, "empty value for --scene"},
      {"phonerun", {"--headless", "--wat"}, "unknown option '--wat'"},
      {"phonerun", {"--headless", "--miss-every", "3"}, "--miss-every is for --autopilot"},
      {"phonerun", {"--headless", "--autopilot", "--miss-every", "-1"}, "bad --miss-every '-1'"},
      {"phonerun", {"--headless", "--level", "3"}, "--level is for --record"},
      {"phonerun", {"--headless", "--seed", "4"}, "--seed is for --record"},
      {"phonerun", {"--headless", "--force"}, "--force is for --record"},
      {"phonerun-tool", {"autoplay", "--level", "2", "--force"}, "--force is for --record"},
      {"phonerun-tool", {"autoplay", "--level", "1", "--player", "pro"}, "--player: novice, casual or expert, not pro"},
      {"phonerun-tool", {"autoplay", "--level", "1", "--runs", "2", "--record", "x.replay"}, "--record records one run"},
      {"phonerun-tool", {"balance", "--levels", "5-2"}, "--levels: a range of levels such as 1-40, not 5-2"},
      {"phonerun-tool", {"balance", "--levels", "1-2x"}, "--levels: a range of levels such as 1-40, not 1-2x"},
      {"phonerun-tool", {"balance", "--runs", "0"}, "bad --runs '0'"},
      {"phonerun-tool", screenshot({"--frames", "-5"}), "bad --frames '-5'"},
      {"phonerun-tool", screenshot({"--frames", "0"}), "bad --frames '0'"},
      {"phonerun-tool", screenshot({"--frames", ""}), "bad --frames ''"},
      {"phonerun-tool", screenshot({"--size", "100x100junk"}), "bad --size"},
      {"phonerun-tool", {"screenshot", "--scene", "Game"}, "--out is required"},
      {"phonerun-tool", screenshot({"--autostart", "--level", "0"}), "bad --level '0'"},
      {"phonerun-tool", screenshot({"--autostart", "--at", "-1"}), "bad --at '-1'"},
      {"phonerun-tool", screenshot({"--autostart", "--speed", "fast"}), "bad --speed 'fast'"},
      {"phonerun-tool", screenshot({"--autostart", "--apps", "Fire,,Elec"}), "--apps is a comma list"},
      {"phonerun-tool", screenshot({"--autostart", "--apps", "Fire,"}), "--apps is a comma list"},
      {"phonerun-tool", screenshot({"--autostart", "--tap", "Fire"}), "--tap is APP@FRAME"},
      {"phonerun-tool", screenshot({"--autostart", "--tap", "Fire@0"}), "--tap is APP@FRAME"},
      {"phonerun-tool", screenshot({"--autostart", "--tap", "@30"}), "--tap is APP@FRAME"},
      {"phonerun-tool", screenshot({"--autostart", "--tap", "Fire@30x"}), "--tap is APP@FRAME"},
      {"phonerun-tool", screenshot({"--apps", "Fire"}), "needs --autostart"},
      {"phonerun-tool", screenshot({"--autostart", "--apps", "Fire,Nope"}), "no gate offers the app 'Nope'"},
      {"phonerun-tool", screenshot({"--autostart", "--tap", "../Fire@3"}), "there is no app '../Fire' to tap"},
      {"phonerun-tool", {"validate", "--strict"}, "unknown option '--strict'"},
      {"phonerun-tool", {"shoot"}, "unknown command 'shoot'"},
      {"phonerun-tool", {}, "usage:"},
  };
  for (const Case& c : cases) {
    // The quotes keep an empty argument visible in a failure message: phonerun '--headless'
    // '--frames' ''.
    std::string line = c.program;
    for (const std::string& a : c.args) line += " '" + a + "'";
    // All rows share the expectations below, so without this trace a failure would not say which
    // command line caused it.
    SCOPED_TRACE(line);
    const auto r = RunProgram(c.program, c.args);
    // Expectations rather than assertions, so one bad row does not hide the rows after it.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    // Checked apart from the row's own text, because a refusal must both name the mistake and show
    // the usage line, on the error stream.
    EXPECT_NE(r.err.find("usage: "), std::string::npos) << r.err;
  }
}

TEST(CommandLine, GoodValuesRun) {
  // Zero frames is a valid request: the program starts, runs none and reports that count on its
  // standard output.
  const auto r = RunProgram("phonerun", {"--headless", "--frames", "0", "--size", "100x200", "--msaa", "4"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("phonerun: 0 frames"), std::string::npos) << r.out;
  // The run script of a screenshot: apps through their gates, a tap that finds its button.
  // Named for this process: two suites on one machine never share the picture.
  const std::string out = ::testing::TempDir() + "/phonerun-shot-script-" + std::to_string(::getpid()) + ".png";
  // Elec is both among the apps taken and the one tapped, and its tap frame, 3, lies within the 6
  // frames asked for.
  const auto shot = RunProgram("phonerun-tool", {"screenshot", "--scene", "Game", "--autostart", "--level", "2", "--at", "60",
                                                 "--apps", "Fire,Elec", "--tap", "Elec@3", "--frames", "6", "--size",
                                                 "108x234", "--out", out});
  EXPECT_EQ(shot.status, 0) << shot.err;
  // The two streams are joined so that a [Shot] message fails the test whichever one it was
  // printed to.
  EXPECT_EQ((shot.out + shot.err).find("[Shot]"), std::string::npos) << shot.out << shot.err;
  std::remove(out.c_str());
  // Asked for, the usage text is a success: status 0 and standard output, where a refusal has
  // status 2 and the error stream.
  const auto help = RunProgram("phonerun", {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: phonerun"), std::string::npos);
}

// A recording never lands on the player's save, and lands on an existing file only
// when asked with --force, and then only on a replay.
TEST(CommandLine, RecordWritesOverNothingButAReplayWithForce) {
  // A writable array, because mkdtemp replaces the X's in place; the paths below can only be built
  // after that call.
  char tmpl[] = "/tmp/phonerun-record-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const fs::path dir = tmpl;
  const fs::path save = dir / "data" / "prefs.sqlite3";
  // Handed to every run in this test, so the save they meet is the one in the temporary folder.
  const std::string env = "PHONERUN_DATA_DIR=" + (dir / "data").string();
  // A save of the player's, made by the game itself.
  ASSERT_EQ(phonerun_test::RunProgram("phonerun", {"--headless", "--frames", "5"}, {env}).status, 0);
  // Must stop the test here: Bytes gives an empty string for a missing file, so the comparison at
  // the end could pass with no save at all.
  ASSERT_TRUE(fs::exists(save));
  const std::string saveBytes = Bytes(save);
  const fs::path notes = dir / "notes.txt";
  // The temporary stream closes at the end of this statement, so the text is on disk before any
  // program looks at the file.
  std::ofstream(notes) << "the player's own notes\n";
  // Only a path so far; the first row that records to it must find no file there.
  const fs::path replay = dir / "old.replay";

  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  };
  // The order matters for the last three rows: the first creates old.replay, the second is refused
  // because it now exists, and the third replaces it with --force. The -wal row checks that
  // SQLite's log beside the database counts as the save, even when the path to it is spelled with
  // an extra "." folder.
  const Case cases[] = {
      {{"--record", save.string()}, 2, "is the player's save"},
      {{"--record", save.string(), "--force"}, 2, "is the player's save"},
      {{"--record", (dir / "data" / "." / "prefs.sqlite3-wal").string(), "--force"}, 2, "is the player's save"},
      {{"--record", notes.string()}, 2, "exists; --force records over a replay"},
      {{"--record", notes.string(), "--force"}, 2, "is not a replay"},
      {{"--record", dir.string(), "--force"}, 2, "is a folder"},
      {{"--record", replay.string()}, 0, "recorded level 1"},
      {{"--record", replay.string()}, 2, "exists; --force records over a replay"},
      {{"--record", replay.string(), "--force", "--level", "2"}, 0, "recorded level 2"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--headless", "--frames", "30"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string line;
    for (const std::string& a : c.args) line += " " + a;
    SCOPED_TRACE(line);
    const auto r = phonerun_test::RunProgram("phonerun", args, {env});
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    // Accepted and refused rows share this check, so it searches both streams for the row's text.
    EXPECT_NE((r.out + r.err).find(c.says), std::string::npos) << r.out << r.err;
  }
  // The same refusals hold for the tool's recordings.
  const auto tool = phonerun_test::RunProgram("phonerun-tool", {"autoplay", "--level", "1", "--record", notes.string()}, {env});
  EXPECT_EQ(tool.status, 2);
  EXPECT_NE(tool.err.find("exists; --force records over a replay"), std::string::npos) << tool.err;

  // Compared after all the runs, so this covers the accepted recordings as well as the refused
  // ones: they used the same data folder and must leave the save as it was.
  EXPECT_EQ(Bytes(save), saveBytes);
  EXPECT_EQ(Bytes(notes), "the player's own notes\n");
  // Searching backwards from position 0 can only match at the very start, which makes this a
  // prefix test.
  EXPECT_EQ(Bytes(replay).rfind("phonerun-replay ", 0), 0u);
  fs::remove_all(dir);
}

// What `make play` prints with no display: a player's words, not the tool's names.
TEST(CommandLine, AutoplayInWordsSaysTheLevelItsEndItsSecondsAndTheAppsByName) {
  const auto r = phonerun_test::RunProgram("phonerun-tool", {"autoplay", "--level", "1", "--words"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out.rfind("Level 1: won after ", 0), 0u) << r.out;
  // The number of seconds is left out of the match; only the words around it are fixed.
  EXPECT_NE(r.out.find(" seconds of play, tapping fire balls "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("The autopilot won 1 of 1 level."), std::string::npos) << r.out;
  // Bt begins the app classes' names, such as BtFire and BtSpeed.
  EXPECT_EQ(r.out.find("Bt"), std::string::npos) << "no class names: " << r.out;
  EXPECT_EQ(r.out.find("hash"), std::string::npos) << r.out;
}

}  // namespace

namespace {

// Where the simulated players used to lose for a reason of the road's or the driver's
// making, each wins across twenty home pauses (the phase of everything that moves): the
// expert through the shooting star's corridor, the novice over the jump's hurdles, the
// casual player over the wifi's hops, each nearly every time.
TEST(CommandLine, TheSimulatedPlayersWinTheLevelsThatIntroduceTheStarTheJumpAndTheWifi) {
  struct Case {
    const char* level;
    const char* player;
    int atLeast;  // of 20
  };
  // The expert must win all 20 runs; the novice and the casual player may each lose two.
  for (const Case& c : {Case{"11", "expert", 20}, Case{"3", "novice", 18}, Case{"7", "casual", 18}}) {
    const auto r = phonerun_test::RunProgram("phonerun-tool", {"autoplay", "--level", c.level, "--player", c.player, "--runs", "20"});
    // Status 1 is let through so that a lost run reaches the count below, which decides; 2 is the
    // status of a refused command line.
    ASSERT_LE(r.status, 1) << r.err;
    int won = -1;
    const size_t at = r.out.find("autoplay: ");
    // Has to come before the scan, which would otherwise start from an offset outside the string.
    ASSERT_NE(at, std::string::npos) << r.out;
    // sscanf returns how many values it read, so 1 means the win count was found.
    ASSERT_EQ(std::sscanf(r.out.c_str() + at, "autoplay: %d of 20 runs won", &won), 1) << r.out;
    EXPECT_GE(won, c.atLeast) << c.player << " on level " << c.level << ":\n" << r.out;
  }
}

// The simulated players: the same seed plays the same run, another seed another one,
// and the balance command gathers them per level and player into its table.
TEST(CommandLine, SimulatedPlayersReplayTheirSeedAndBalanceTabulatesThem) {
  const auto once = phonerun_test::RunProgram("phonerun-tool", {"autoplay", "--level", "1", "--player", "novice", "--seed", "7"});
  const auto again = phonerun_test::RunProgram("phonerun-tool", {"autoplay", "--level", "1", "--player", "novice", "--seed", "7"});
  ASSERT_LE(once.status, 1) << once.err;
  // Compares the complete output of two separate processes, so any difference in what they report
  // fails, not just a different result.
  EXPECT_EQ(once.out, again.out) << "a seed plays the same run";
  const auto three = phonerun_test::RunProgram("phonerun-tool", {"autoplay", "--level", "1", "--player", "casual", "--runs", "3"});
  ASSERT_LE(three.status, 1) << three.err;
  size_t runs = 0;
  // Each search starts one past the last match, so every run's line is counted once.
  for (size_t at = three.out.find("level 1: "); at != std::string::npos; at = three.out.find("level 1: ", at + 1)) ++runs;
  EXPECT_EQ(runs, 3u) << three.out;
  EXPECT_NE(three.out.find(" of 3 runs won"), std::string::npos) << three.out;

  char tmpl[] = "/tmp/phonerun-balance-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const fs::path out = fs::path(tmpl) / "report";
  // Two levels with three kinds of player make six rows. The status is not asserted here, because
  // the table must be there even when the charts could not be drawn.
  const auto b = phonerun_test::RunProgram("phonerun-tool", {"balance", "--levels", "1-2", "--runs", "2", "--out", out.string()});
  std::ifstream csv(out / "balance.csv");
  ASSERT_TRUE(csv) << b.out << b.err;
  std::string header, line;
  std::getline(csv, header);
  // Matches the header exactly, so renaming, adding or reordering a column fails here.
  EXPECT_EQ(header, "level,player,runs,wins,win_rate,median_s,p10_s,p90_s,apps,loss_z");
  std::set<std::string> rows;
  while (std::getline(csv, line)) {
    // Keeps the text before the second comma, the level and player: in a row starting
    // "1,novice,2," the commas are at 1 and 8, leaving "1,novice".
    rows.insert(line.substr(0, line.find(',', line.find(',') + 1)));
    // The level opens the row with no comma before it, so a level of 2 cannot satisfy this by
    // itself.
    EXPECT_NE(line.find(",2,"), std::string::npos) << "two runs in each row: " << line;
  }
  // A set, so the order of the rows in the table does not matter.
  EXPECT_EQ(rows, (std::set<std::string>{"1,casual", "1,expert", "1,novice", "2,casual", "2,expert", "2,novice"}));
  // The charts need the plotting library; without it the table stays and the tool says so.
  if (b.status == 0) EXPECT_TRUE(fs::exists(out / "balance.html")) << b.out;
  else EXPECT_NE(b.err.find("the charts were not drawn"), std::string::npos) << b.err;
  // Removes the temporary folder itself, and the report inside it goes too.
  fs::remove_all(tmpl);
}

}  // namespace
