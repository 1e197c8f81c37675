// Replays: a run recorded by the autopilot (and by the game itself) plays back
// headless to the same final state; a replay file is read under bounds, and a bad
// one is refused with the line and the reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "RunProgram.h"
#include "app/play/Replay.h"

using phonerun_play::ReadReplay;
using phonerun_play::Replay;
using phonerun_test::RunProgram;

namespace {

// The process id in the directory name keeps test processes that run at the same time out of each
// other's files. Tests in one process share the directory, and each one that uses it removes the
// whole directory as its last step. Creating a directory that already exists is not an error.
std::string Scratch(const char* name) {
  const auto dir = std::filesystem::temp_directory_path() / ("phonerun-replay-test-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

// Returns the 16 lowercase hex digits after the first "hash " in a program's output, or an empty
// string when there are none.
std::string HashIn(const std::string& text) {
  std::smatch m;
  static const std::regex re("hash ([0-9a-f]{16})");
  return std::regex_search(text, m, re) ? m[1].str() : "";
}

TEST(Replays, AnAutopilotRunPlaysBackToTheSameState) {
  const std::string file = Scratch("level2.replay");
  const auto rec = RunProgram("phonerun-tool", {"autoplay", "--level", "2", "--seed", "9", "--record", file});
  ASSERT_EQ(rec.status, 0) << rec.out << rec.err;
  EXPECT_NE(rec.out.find("level 2: win"), std::string::npos) << rec.out;
  const std::string recorded = HashIn(rec.out);
  // Two outputs without a hash would both give an empty string and compare equal, so the
  // comparisons below mean something only once this holds.
  ASSERT_FALSE(recorded.empty()) << rec.out;

  const auto play = RunProgram("phonerun-tool", {"replay", file});
  EXPECT_EQ(play.status, 0) << play.out << play.err;
  // Status 0 says the tool agreed with the end stored in the file; this ties that end to the hash
  // the recording run printed.
  EXPECT_EQ(HashIn(play.out), recorded) << play.out;

  // The same seed and the same hand give the same run again.
  const auto again = RunProgram("phonerun-tool", {"autoplay", "--level", "2", "--seed", "9"});
  EXPECT_EQ(HashIn(again.out), recorded) << again.out;

  // A replay whose recorded end is not what the touches lead to is reported.
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  // Only the hash changes: $1 puts the frame count back, so "end 10 0123456789abcdef" would become
  // "end 10 0000000000000000". The line keeps its form, so the file still parses and the run is
  // played before the mismatch shows.
  std::string changed = std::regex_replace(text.str(), std::regex("end ([0-9]+) [0-9a-f]{16}"), "end $1 0000000000000000");
  // The temporary stream closes at the end of this statement, so the new text is on disk before
  // the tool opens the file.
  std::ofstream(file, std::ios::trunc) << changed;
  const auto wrong = RunProgram("phonerun-tool", {"replay", file});
  EXPECT_EQ(wrong.status, 1) << wrong.out;
  EXPECT_NE(wrong.out.find("recorded 0000000000000000"), std::string::npos) << wrong.out;
  std::filesystem::remove_all(std::filesystem::path(file).parent_path());
}

TEST(Replays, TheGamesOwnRecordingPlaysBack) {
  const std::string file = Scratch("game.replay");
  const auto rec = RunProgram("phonerun", {"--headless", "--frames", "240", "--level", "3", "--record", file});
  ASSERT_EQ(rec.status, 0) << rec.out << rec.err;
  const auto play = RunProgram("phonerun-tool", {"replay", file});
  EXPECT_EQ(play.status, 0) << play.out << play.err;
  // The game recorded and the tool plays back, so equal hashes mean both programs step the run
  // alike.
  EXPECT_EQ(HashIn(play.out), HashIn(rec.out)) << rec.out << play.out;
  std::filesystem::remove_all(std::filesystem::path(file).parent_path());
}

// A level far past the last template is set up at once (the store takes the level
// in one write), recorded and played back to the same end.
TEST(Replays, ALevelFarPastTheLastSetsUpAtOnceAndPlaysBack) {
  const std::string file = Scratch("far.replay");
  const auto rec = RunProgram("phonerun", {"--headless", "--frames", "120", "--level", "1000000", "--record", file});
  ASSERT_EQ(rec.status, 0) << rec.out << rec.err;
  // Shows that the level asked for was played, not a lower one put in its place.
  EXPECT_NE(rec.out.find("recorded level 1000000"), std::string::npos) << rec.out;
  const auto play = RunProgram("phonerun-tool", {"replay", file});
  EXPECT_EQ(play.status, 0) << play.out << play.err;
  EXPECT_EQ(HashIn(play.out), HashIn(rec.out)) << rec.out << play.out;
  std::filesystem::remove_all(std::filesystem::path(file).parent_path());
}

// Numbers in hex floating point survive writing and reading without rounding. The touch and back
// records stand in frame order: 3, 4, 5, 6.
constexpr const char* kGood =
    "phonerun-replay 1\nseed 7\nlevel 2\nscreen 468 1008\nstart none 0\ndt 0 0x1.111112p-6\n"
    "touch 3 down 3 0x1p+7 0x1p+8\ntouch 4 move 3 0x1.2p+7 0x1p+8\nback 5\ntouch 6 up 3 0x1.2p+7 0x1p+8\n"
    "end 10 0123456789abcdef\n";

TEST(Replays, AGoodFileReadsBackToWhatWasWritten) {
  Replay r;
  std::string err;
  ASSERT_TRUE(ReadReplay(kGood, r, &err)) << err;
  EXPECT_EQ(r.seed, 7u);
  EXPECT_EQ(r.level, 2);
  ASSERT_EQ(r.touches.size(), 3u);
  EXPECT_EQ(r.touches[1].event.action, engine::PointerAction::Move);
  // 0x1.2p+7 is 1.125 times 128, exactly 144, so plain equality holds.
  EXPECT_EQ(r.touches[1].event.position.x, 144.0f);
  EXPECT_EQ(r.backPresses, std::vector<int>{5});
  EXPECT_EQ(r.frames, 10);
  EXPECT_EQ(r.hash, 0x0123456789abcdefull);
  // The text must match byte for byte, so kGood has to keep the writer's own layout, with the back
  // press between the touches of frames 4 and 6.
  EXPECT_EQ(phonerun_play::WriteReplay(r), kGood);
}

TEST(Replays, ABadFileIsRefusedNamingTheLine) {
  const std::string good = kGood;
  // Changes the first occurrence only. The text to replace must occur in kGood, otherwise replace
  // throws std::out_of_range.
  auto with = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  struct Case {
    std::string text;
    const char* why;
  } cases[] = {
      {"", "empty file"},
      {"hello\n", "line 1: not a phonerun replay"},
      {with("replay 1", "replay 9"), "replay version 9"},
      {with("seed 7", "seed -7"), "line 2: seed"},
      {with("level 2", "level 0"), "line 3: level"},
      {with("screen 468 1008", "screen 468 99999"), "line 4: screen"},
      {with("dt 0 0x1.111112p-6", "dt 0 0x1p+4"), "line 6: dt"},
      {with("dt 0 0x1.111112p-6", "dt 0 nan"), "line 6: dt"},
      {with("touch 3 down", "touch 3 press"), "line 7: touch: the action"},
      {with("0x1p+7 0x1p+8\ntouch 4", "0x1p+30 0x1p+8\ntouch 4"), "line 7: touch: the position"},
      {with("touch 4 move", "touch 2 move"), "line 8: touch: frame 2 comes after frame 3"},
      {with("touch 3 down", "touch 99999999999 down"), "line 7: touch: bad frame"},
      {with("end 10 0123456789abcdef\n", ""), "the end line is missing"},
      {with("end 10", "end 2"), "end: fewer frames"},
      {good + "seed 1\n", "text after the end line"},
      {with("back 5", "jump 5"), "line 9: unknown record"},
      {with("back 5", "back 5 " + std::string(300, 'x')), "line 9: longer than"},
  };
  for (const Case& c : cases) {
    Replay r;
    std::string err;
    EXPECT_FALSE(ReadReplay(c.text, r, &err)) << c.why;
    // Looks for a fragment, so the message may say more around it.
    EXPECT_NE(err.find(c.why), std::string::npos) << "expected '" << c.why << "', got '" << err << "'";
  }
}

}  // namespace
