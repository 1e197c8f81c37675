// The game killed at any moment loses no progress. The real phonerun binary plays
// headless with the autopilot on a store of its own (every second run left unsteered,
// so that there are losses as well as wins), and is killed with SIGKILL at a random
// moment: after a random number of the game's own state lines, then a random few
// milliseconds more, so the kills fall on starts, runs, wins, losses and the writes
// between. After each kill SQLite itself opens the save and checks it, and the stored
// level is compared with what the game had reached: it never goes backwards, nor
// below the level the game last said it was playing. Eight shards of 13 kills, each
// on its own store, run side by side (three kills a shard under the sanitizers).
//
// The locked variant holds the save locked from a second connection, as the sqlite3
// shell does, across wins: the game plays on, a kill during the lock loses only what
// the lock held back, and once the lock goes the game's progress reaches the file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "SaveLock.h"

extern char** environ;

namespace {

constexpr int SHARDS = 8;
#ifdef PHONERUN_SANITIZE
// The game plays many times slower under the sanitizers: a few kills a shard are
// enough to find a fault in a start-up or a write cut short there, and the normal
// build's full form checks that the kills fell across wins, losses and progress.
constexpr int KILLS_PER_SHARD = 3;
constexpr bool FULL_FORM = false;
#else
constexpr int KILLS_PER_SHARD = 13;
constexpr bool FULL_FORM = true;
#endif
constexpr int MAX_LINES = 12;     // state lines before a kill: up to about three runs
constexpr int MAX_EXTRA_MS = 40;  // then up to this long more
constexpr int STALL_MS = 60000;   // a game that prints nothing this long has hung

// The game as a child process with its stderr on a pipe; killed when dropped.
class Game {
 public:
  Game(const std::string& dataDir, std::string& error) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
      error = "pipe failed";
      return;
    }
    const std::string program = std::string(PHONERUN_BIN_DIR) + "/phonerun";
    std::vector<std::string> args = {program,       "--headless", "--autopilot", "--miss-every", "2",
                                     "--frames",    "100000000",  "--assets",    PHONERUN_ASSETS_DIR};
    std::vector<std::string> env = {"PHONERUN_DATA_DIR=" + dataDir, "ALSOFT_DRIVERS=null", "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e; ++e) {
      const std::string_view v = *e;
      const std::string_view name = v.substr(0, v.find('=') + 1);
      if (name != "PHONERUN_DATA_DIR=" && name != "ALSOFT_DRIVERS=" && name != "SDL_AUDIODRIVER=")
        env.emplace_back(v);
    }
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 2);
    const int rc = posix_spawn(&_pid, program.c_str(), &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    _fd = fds[0];
    if (rc != 0) {
      _pid = -1;
      error = "cannot start " + program;
    }
  }
  ~Game() {
    Kill();
    if (_fd >= 0) close(_fd);
  }
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  bool running() const { return _pid > 0; }

  // Reads what the game prints until `count` more of its state lines have come;
  // false when it closed its end (it exited) or printed nothing for STALL_MS.
  bool ReadLines(int count, std::vector<std::string>& lines) {
    const size_t goal = lines.size() + static_cast<size_t>(count);
    while (lines.size() < goal)
      if (!ReadSome(STALL_MS, lines)) return false;
    return true;
  }
  // Keeps reading for `ms` milliseconds, so the game never blocks on a full pipe
  // while the test waits; false when the game exited meanwhile.
  bool Drain(int ms, std::vector<std::string>& lines) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      if (left.count() <= 0) return true;
      if (!ReadSome(static_cast<int>(left.count()), lines, true)) return false;
    }
  }

  // SIGKILL and wait; true when the kill is what ended it (the game had not exited).
  bool Kill() {
    if (_pid <= 0) return false;
    kill(_pid, SIGKILL);
    int status = 0;
    const pid_t got = waitpid(_pid, &status, 0);
    _pid = -1;
    return got > 0 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

 private:
  pid_t _pid = -1;
  int _fd = -1;
  std::string _pending;

  // One wait of up to `ms` for output, and what came. A quiet wait is a failure
  // unless `quietIsFine`.
  bool ReadSome(int ms, std::vector<std::string>& lines, bool quietIsFine = false) {
    pollfd p{_fd, POLLIN, 0};
    const int n = poll(&p, 1, ms);
    if (n == 0) return quietIsFine;
    if (n < 0) return false;
    char buf[4096];
    const ssize_t got = read(_fd, buf, sizeof buf);
    if (got <= 0) return false;
    _pending.append(buf, static_cast<size_t>(got));
    for (size_t nl; (nl = _pending.find('\n')) != std::string::npos;) {
      std::string line = _pending.substr(0, nl);
      _pending.erase(0, nl + 1);
      if (line.find("[Game] ") != std::string::npos) lines.push_back(std::move(line));
    }
    return true;
  }
};

struct Save {
  bool opened = false;
  std::string integrity;
  int level = 1;  // the game's default when none is stored
};

// The save as the next start of the game finds it, read by SQLite itself.
Save Inspect(const std::string& path) {
  Save s;
  if (!std::filesystem::exists(path)) {
    s.opened = true;  // killed before its first write: nothing to lose yet
    s.integrity = "ok";
    return s;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    s.integrity = db ? sqlite3_errmsg(db) : "cannot open";
    sqlite3_close(db);
    return s;
  }
  s.opened = true;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      if (!s.integrity.empty()) s.integrity += "; ";
      s.integrity += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
  } else {
    s.integrity = sqlite3_errmsg(db);
  }
  sqlite3_finalize(st);
  if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(st, 1, "LEVEL1", -1, SQLITE_STATIC);
    if (sqlite3_step(st) == SQLITE_ROW) s.level = sqlite3_column_int(st, 0);
  } else if (s.integrity == "ok") {
    s.integrity = std::string("no prefs table: ") + sqlite3_errmsg(db);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return s;
}

// The level the game last said it was playing ("[Game] level N: MapX"), or 0.
int LastLevelShown(const std::vector<std::string>& lines) {
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    const size_t at = it->find("[Game] level ");
    if (at != std::string::npos) return std::atoi(it->c_str() + at + 13);
  }
  return 0;
}

class KillTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/phonerun-kill-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string dir;
};

TEST_P(KillTest, EveryKillLeavesASoundSaveAndNoLevelLost) {
  std::mt19937 rng(static_cast<unsigned>(1000 + GetParam()));
  std::uniform_int_distribution<int> linesBefore(1, MAX_LINES), extraMs(0, MAX_EXTRA_MS);
  const std::string save = dir + "/prefs.sqlite3";
  int stored = 1, lost = 0, wins = 0, losses = 0;
  for (int kill = 0; kill < KILLS_PER_SHARD; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill + 1));
    std::string error;
    Game game(dir, error);
    ASSERT_TRUE(game.running()) << error;
    std::vector<std::string> lines;
    const int wantLines = linesBefore(rng);
    ASSERT_TRUE(game.ReadLines(wantLines, lines)) << "the game stopped or hung after " << lines.size() << " lines"
                                                << (lines.empty() ? std::string() : ": " + lines.back());
    ASSERT_TRUE(game.Drain(extraMs(rng), lines)) << "the game exited by itself";
    ASSERT_TRUE(game.Kill()) << "the game had already ended";
    for (const std::string& l : lines) {
      wins += l.find("Playing -> Win") != std::string::npos;
      losses += l.find("Playing -> Lose") != std::string::npos;
    }

    const Save s = Inspect(save);
    ASSERT_TRUE(s.opened) << s.integrity;
    ASSERT_EQ(s.integrity, "ok");
    const int shown = LastLevelShown(lines);
    EXPECT_GE(s.level, stored) << "the stored level went backwards";
    EXPECT_GE(s.level, shown) << "the game was playing level " << shown;
    lost += s.level < stored || s.level < shown;
    stored = std::max(stored, s.level);
  }
  std::printf("[kills] shard %d: %d kills, %d wins and %d losses seen, stored level %d, %d values lost\n", GetParam(),
              KILLS_PER_SHARD, wins, losses, stored, lost);
  EXPECT_EQ(lost, 0);
  if (FULL_FORM) {
    EXPECT_GT(wins, 0) << "the kills should fall across wins";
    EXPECT_GT(losses, 0) << "the kills should fall across losses";
    EXPECT_GT(stored, 2) << "progress was made between the kills";
  }
}

// Waits for `count` more wins ("Playing -> Win"); false if the game stopped.
bool ReadWins(Game& game, int count, std::vector<std::string>& lines) {
  for (int wins = 0; wins < count;) {
    const size_t from = lines.size();
    if (!game.ReadLines(1, lines)) return false;
    for (size_t i = from; i < lines.size(); ++i) wins += lines[i].find("Playing -> Win") != std::string::npos;
  }
  return true;
}

TEST_F(KillTest, ALockedSaveLosesOnlyWhatTheLockHeldBack) {
  const std::string save = dir + "/prefs.sqlite3";
  std::string error;
  {
    // Killed while the lock lasts: the file keeps what it held before the lock.
    Game game(dir, error);
    ASSERT_TRUE(game.running()) << error;
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadWins(game, 1, lines)) << "no first win";
    ASSERT_TRUE(game.ReadLines(1, lines));
    const int before = Inspect(save).level;
    ASSERT_GE(before, 2);
    phonerun_test::SaveLock lock(save);
    ASSERT_TRUE(lock.held());
    ASSERT_TRUE(ReadWins(game, 2, lines)) << "the game stopped while the save was locked";
    ASSERT_TRUE(game.ReadLines(1, lines));
    ASSERT_TRUE(game.Kill());
    lock.Release();
    const Save s = Inspect(save);
    ASSERT_EQ(s.integrity, "ok");
    EXPECT_EQ(s.level, before) << "what the lock held back is all that is lost";
  }
  {
    // The lock goes while the game runs: its progress reaches the file.
    Game game(dir, error);
    ASSERT_TRUE(game.running()) << error;
    std::vector<std::string> lines;
    ASSERT_TRUE(game.ReadLines(2, lines));
    phonerun_test::SaveLock lock(save);
    ASSERT_TRUE(lock.held());
    ASSERT_TRUE(ReadWins(game, 1, lines)) << "the game stopped while the save was locked";
    ASSERT_TRUE(game.ReadLines(1, lines));
    const int shown = LastLevelShown(lines);
    lock.Release();
    ASSERT_TRUE(game.ReadLines(2, lines));
    ASSERT_TRUE(game.Kill());
    const Save s = Inspect(save);
    ASSERT_EQ(s.integrity, "ok");
    EXPECT_GE(s.level, shown) << "the game was playing level " << shown;
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, KillTest, ::testing::Range(0, SHARDS),
                         [](const auto& info) { return "Shard" + std::to_string(info.param); });

}  // namespace
