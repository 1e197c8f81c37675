/*
 * Checks the PlayerPrefs store against real SQLite files: round trips, odd keys, a killed writer,
 * and saves that are corrupt, read-only or locked. The store is static, so the process has one at
 * a time; the fixture points it at a scratch folder, and closing and reopening is how a test sees
 * what reached the file and not just memory. Log lines are counted exactly, so the log is cleared
 * after each setup that may write to it. Tests that fork close the store first. In the lock tests
 * a SaveLock plays the other program, and a lock waiter callback takes the place of real waiting.
 */
#include "engine/platform/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "SaveLock.h"
#include "ScratchPrefs.h"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::PlayerPrefs;

// Reads the whole file byte for byte. A file that cannot be opened gives an empty string, not an
// error.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Overwrites bytes in place from offset `at` and leaves the rest of the file alone. Opening for
// both reading and writing is what prevents truncation, but it fails on a missing file, so the
// second open creates one.
void WriteFile(const fs::path& p, const std::string& bytes, std::streamoff at = 0) {
  std::fstream out(p, std::ios::binary | std::ios::in | std::ios::out);
  if (!out) out.open(p, std::ios::binary | std::ios::out);
  out.seekp(at);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Sets (or unsets, with nullopt) an environment variable for one scope.
class ScopedEnv {
 public:
  // The old value is copied into a string because setenv may invalidate the pointer getenv
  // returned. An unset variable leaves _old empty, which differs from one set to an empty string.
  ScopedEnv(const char* name, std::optional<std::string> value) : _name(name) {
    if (const char* old = getenv(name)) _old = old;
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (_old) setenv(_name, _old->c_str(), 1);
    else unsetenv(_name);
  }

 private:
  // Kept as a pointer and used again in the destructor, so the name must outlive the object; the
  // tests pass literals.
  const char* _name;
  std::optional<std::string> _old;
};

// Each test gets its own store in a fresh temporary folder.
class PlayerPrefsTest : public ::testing::Test {
 protected:
  // Without a store on disk many tests would pass on memory alone, so each one stops here if the
  // scratch store is not persistent.
  void SetUp() override { ASSERT_TRUE(PlayerPrefs::IsPersistent()); }
  void Reopen() { ASSERT_TRUE(prefs.Reopen()); }
  // Finds the copies the store sets aside when it meets a corrupt file, known by the start of
  // their name.
  std::vector<fs::path> MovedAside() const {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().starts_with("prefs.sqlite3.corrupt-")) found.push_back(e.path());
    return found;
  }

  // Declared before dir and path, which are initialised from it; members are built in this order.
  phonerun_test::ScratchPrefs prefs;
  const fs::path dir{prefs.dir()};
  const std::string path{prefs.path()};
  engine::LogCapture log;
};

TEST_F(PlayerPrefsTest, EachKindRoundTripsAcrossReopen) {
  const std::vector<int> ints = {0, 1, -1, INT_MAX, INT_MIN};
  // Includes a denormal (1e-40), a value close to the lowest float and infinity, which a detour
  // through text or a narrower range could lose.
  const std::vector<float> floats = {0.0f, -0.5f, 3.25f, 1e-40f, -3.4e38f, std::numeric_limits<float>::infinity()};
  // The lengths are given where a string holds a zero byte: without the 10, the constructor would
  // stop after "nul".
  const std::vector<std::string> strings = {"", "Player", "h\xc3\xa9llo \xe2\x9c\x93", std::string("nul\0inside", 10),
                                            std::string(100000, 'x')};
  for (size_t i = 0; i < ints.size(); ++i) PlayerPrefs::SetInt("int" + std::to_string(i), ints[i]);
  for (size_t i = 0; i < floats.size(); ++i) PlayerPrefs::SetFloat("float" + std::to_string(i), floats[i]);
  for (size_t i = 0; i < strings.size(); ++i) PlayerPrefs::SetString("string" + std::to_string(i), strings[i]);
  // Kept out of the list because NaN is not equal to itself, so it needs isnan and not EXPECT_EQ.
  PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  PlayerPrefs::Save();
  Reopen();

  // The defaults (7, 7.0 and "dflt") are not among the stored values, so a lost key cannot pass as
  // a kept one.
  for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(PlayerPrefs::GetInt("int" + std::to_string(i), 7), ints[i]) << i;
  for (size_t i = 0; i < floats.size(); ++i)
    EXPECT_EQ(PlayerPrefs::GetFloat("float" + std::to_string(i), 7.0f), floats[i]) << i;
  for (size_t i = 0; i < strings.size(); ++i)
    EXPECT_EQ(PlayerPrefs::GetString("string" + std::to_string(i), "dflt"), strings[i]) << i;
  EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan", 1.0f)));
  EXPECT_TRUE(PlayerPrefs::CheckIntegrity());
  EXPECT_EQ(log.entries().size(), 0u);
}

TEST_F(PlayerPrefsTest, AKeyHoldsOneKindAndOtherKindsReadAsDefault) {
  PlayerPrefs::SetString("k", "text");
  PlayerPrefs::SetInt("k", 3);  // replaces the string
  EXPECT_EQ(PlayerPrefs::GetInt("k", 0), 3);
  // A value of another kind is not converted: the int 3 does not read as "3" or 3.0, but as the
  // caller's default.
  EXPECT_EQ(PlayerPrefs::GetString("k", "dflt"), "dflt");
  EXPECT_EQ(PlayerPrefs::GetFloat("k", 9.5f), 9.5f);

  PlayerPrefs::SetFloat("k", 2.5f);
  EXPECT_EQ(PlayerPrefs::GetFloat("k", 0.0f), 2.5f);
  // Gives the default -4, not 2.5 cut to 2.
  EXPECT_EQ(PlayerPrefs::GetInt("k", -4), -4);

  PlayerPrefs::SetString("k", "again");
  EXPECT_EQ(PlayerPrefs::GetString("k"), "again");
  EXPECT_EQ(PlayerPrefs::GetFloat("k", 1.0f), 1.0f);

  EXPECT_EQ(PlayerPrefs::GetInt("missing", 42), 42);
  EXPECT_EQ(PlayerPrefs::GetFloat("missing", 0.25f), 0.25f);
  EXPECT_EQ(PlayerPrefs::GetString("missing", "Player"), "Player");
  EXPECT_FALSE(PlayerPrefs::HasKey("missing"));  // reads write nothing
}

TEST_F(PlayerPrefsTest, HasKeyDeleteKeyDeleteAll) {
  PlayerPrefs::SetInt("LEVEL1", 4);
  PlayerPrefs::SetString("PSEUDO1", "Ann");
  PlayerPrefs::SetFloat("volume", 0.5f);
  EXPECT_TRUE(PlayerPrefs::HasKey("LEVEL1"));
  EXPECT_FALSE(PlayerPrefs::HasKey("level1"));  // keys are case-sensitive

  PlayerPrefs::DeleteKey("LEVEL1");
  // Deleting a key that was never set must do nothing.
  PlayerPrefs::DeleteKey("never-set");
  EXPECT_FALSE(PlayerPrefs::HasKey("LEVEL1"));
  EXPECT_EQ(PlayerPrefs::GetInt("LEVEL1", 1), 1);
  EXPECT_TRUE(PlayerPrefs::HasKey("PSEUDO1"));

  PlayerPrefs::DeleteAll();
  // Reopening shows that the erase reached the file and not only what is held in memory.
  Reopen();
  EXPECT_FALSE(PlayerPrefs::HasKey("PSEUDO1"));
  EXPECT_FALSE(PlayerPrefs::HasKey("volume"));
  PlayerPrefs::SetInt("LEVEL1", 2);  // still usable after DeleteAll
  EXPECT_EQ(PlayerPrefs::GetInt("LEVEL1"), 2);
}

TEST_F(PlayerPrefsTest, KeysAndValuesAreStoredVerbatim) {
  // Quotes and SQL text would break a statement built by pasting keys in, and % _ * would match
  // other keys in a pattern. The last two keys differ only after a zero byte, so they would
  // collide if cut there.
  const std::vector<std::string> keys = {
      "it's",   "\"quoted\"", "x'); DROP TABLE prefs; --", "' OR '1'='1", "%", "_", "*", "", "?1", "k\nline",
      std::string("a\0b", 3), std::string("a\0c", 3),
  };
  // Each key gets its own number, 100 upwards, so two keys sharing a row would show as a wrong
  // value.
  for (size_t i = 0; i < keys.size(); ++i) PlayerPrefs::SetInt(keys[i], static_cast<int>(i) + 100);
  PlayerPrefs::SetString("sql", "'); DELETE FROM prefs; --");

  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(PlayerPrefs::GetInt(keys[i], -1), static_cast<int>(i) + 100) << i;
  EXPECT_EQ(PlayerPrefs::GetString("sql"), "'); DELETE FROM prefs; --");

  PlayerPrefs::DeleteKey("%");  // no pattern matching: only that key goes
  EXPECT_FALSE(PlayerPrefs::HasKey("%"));
  for (const std::string& k : keys) {
    if (k != "%") {
      EXPECT_TRUE(PlayerPrefs::HasKey(k)) << k;
    }
  }
  EXPECT_TRUE(PlayerPrefs::CheckIntegrity());
}

// Reads one whole int from a pipe, going on after short reads. Returns false at end of file or on
// an error, when value may be partly overwritten, so callers use it only after true.
bool ReadInt(int fd, int& value) {
  char* p = reinterpret_cast<char*>(&value);
  size_t got = 0;
  while (got < sizeof value) {
    const ssize_t n = read(fd, p + got, sizeof value - got);
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

TEST_F(PlayerPrefsTest, SurvivesKillOfAWriterMidLoop) {
  PlayerPrefs::Close();  // no connection may cross the fork
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // With its own read end closed, the child's write fails once the parent is gone instead of
    // blocking for good on a full pipe.
    close(fds[0]);
    PlayerPrefs::Open(path);
    // A number is sent only after both calls for it have returned, so every number the parent
    // reads stands for a counter that must already be stored.
    for (int i = 1;; ++i) {
      PlayerPrefs::SetInt("counter", i);
      PlayerPrefs::SetString("label", "value " + std::to_string(i));
      if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(3);
    }
  }
  // The parent must drop its copy of the write end, or the loop that drains the pipe after the
  // kill would never see end of file.
  close(fds[1]);
  int last = 0;
  int value = 0;
  // 400 rounds pass before the kill, so it lands while the child is busy writing.
  for (int seen = 0; seen < 400 && ReadInt(fds[0], value); ++seen) last = value;
  kill(pid, SIGKILL);
  while (ReadInt(fds[0], value)) last = value;  // commits reported before the kill landed
  close(fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // The child has to die by the signal; one that left its loop by itself, with exit code 3, would
  // not have tested a kill.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  ASSERT_GE(last, 400);

  ASSERT_TRUE(PlayerPrefs::Open(path));
  const int stored = PlayerPrefs::GetInt("counter", 0);
  // If the last number read is 412, the file may hold 412, or 413 when the child died after
  // storing it but before reporting it.
  EXPECT_GE(stored, last);
  EXPECT_LE(stored, last + 1);  // at most the write in flight when it died
  EXPECT_TRUE(PlayerPrefs::CheckIntegrity());
  EXPECT_EQ(log.entries().size(), 0u);
}

TEST_F(PlayerPrefsTest, ACorruptFileIsMovedAsideAndAFreshStoreStarts) {
  struct Case {
    const char* name;
    bool garbage;  // else: a real store with damaged pages
  };
  for (const Case c : {Case{"not a database", true}, Case{"damaged pages", false}}) {
    SCOPED_TRACE(c.name);
    // The store has to let go of its files before the folder is emptied and rebuilt for the next
    // case.
    PlayerPrefs::Close();
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string bytes;
    if (c.garbage) {
      for (int i = 0; i < 300; ++i) bytes += "this is not a save file ";
      WriteFile(path, bytes);
    } else {
      ASSERT_TRUE(PlayerPrefs::Open(path));
      for (int i = 0; i < 400; ++i) PlayerPrefs::SetString("key" + std::to_string(i), std::string(200, 'v'));
      PlayerPrefs::Close();
      // More than five pages of 4096 bytes, so the damage below falls inside the file and does not
      // lengthen it.
      ASSERT_GT(fs::file_size(path), 5u * 4096u);
      // Starting at 4096 spares page 1 and its header: the file still passes for a SQLite
      // database, and only reading further shows the damage.
      WriteFile(path, std::string(3 * 4096, '\xa5'), 4096);  // pages 2 to 4
      bytes = ReadFile(path);
    }
    log.Clear();

    // Opening succeeds because a fresh store takes the old one's place; the single warning is what
    // tells of the loss.
    EXPECT_TRUE(PlayerPrefs::Open(path));
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, LogLevel::Warning);
    EXPECT_NE(log.entries()[0].message.find("moved it aside"), std::string::npos) << log.entries()[0].message;
    const auto moved = MovedAside();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(ReadFile(moved[0]), bytes);  // the old file is kept as it was

    EXPECT_FALSE(PlayerPrefs::HasKey("key1"));
    PlayerPrefs::SetInt("LEVEL1", 3);
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("LEVEL1"), 3);
    EXPECT_TRUE(PlayerPrefs::CheckIntegrity());
    // Still the one warning: the fresh store reopens without a further message.
    EXPECT_EQ(log.entries().size(), 1u);
  }
}

TEST_F(PlayerPrefsTest, AStoreThatCannotBeOpenedLivesInMemory) {
  PlayerPrefs::Close();
  // A path that runs through a plain file cannot be created by any user, root included, which
  // missing permissions would not ensure.
  WriteFile(dir / "blocker", "a file where a folder should be");
  log.Clear();

  EXPECT_FALSE(PlayerPrefs::Open((dir / "blocker" / "prefs.sqlite3").string()));
  ASSERT_EQ(log.entries().size(), 1u);
  EXPECT_EQ(log.entries()[0].level, LogLevel::Error);
  EXPECT_FALSE(PlayerPrefs::IsPersistent());
  EXPECT_EQ(PlayerPrefs::Path(), "");

  PlayerPrefs::SetInt("LEVEL1", 5);
  PlayerPrefs::SetString("PSEUDO1", "Ann");
  EXPECT_EQ(PlayerPrefs::GetInt("LEVEL1"), 5);
  EXPECT_EQ(PlayerPrefs::GetString("PSEUDO1"), "Ann");
  PlayerPrefs::Save();
  // The failure was logged once on opening; writing and saving in memory add nothing to it.
  EXPECT_EQ(log.entries().size(), 1u);
}

TEST_F(PlayerPrefsTest, DefaultLocationFollowsTheEnvironment) {
  struct Case {
    std::optional<std::string> dataDir, xdg, home;
    std::string expected;
  };
  // The first usable variable wins: the data folder is used as it stands, XDG_DATA_HOME gets
  // /phonerun added, and HOME gets /.local/share/phonerun. Empty counts as unset, and a relative
  // XDG_DATA_HOME is passed over.
  const Case cases[] = {
      {"/d/saves", "/x", "/h", "/d/saves/prefs.sqlite3"},
      {std::nullopt, "/x", "/h", "/x/phonerun/prefs.sqlite3"},
      {"", "/x", "/h", "/x/phonerun/prefs.sqlite3"},
      {std::nullopt, std::nullopt, "/h", "/h/.local/share/phonerun/prefs.sqlite3"},
      {std::nullopt, "", "/h", "/h/.local/share/phonerun/prefs.sqlite3"},
      {std::nullopt, "relative/dir", "/h", "/h/.local/share/phonerun/prefs.sqlite3"},
  };
  for (const Case& c : cases) {
    // Set anew for each case and put back at the end of the round, so no case sees another's
    // values.
    ScopedEnv a("PHONERUN_DATA_DIR", c.dataDir), b("XDG_DATA_HOME", c.xdg), h("HOME", c.home);
    EXPECT_EQ(PlayerPrefs::DefaultPath(), c.expected);
  }
}

TEST_F(PlayerPrefsTest, OpensLazilyAtTheDefaultLocationAndCreatesItsFolder) {
  PlayerPrefs::Close();
  const fs::path nested = dir / "data" / "phonerun";
  ScopedEnv env("PHONERUN_DATA_DIR", nested.string());
  // Asking for the path names the file but must not create anything, as the next check shows; the
  // first write does that.
  EXPECT_EQ(PlayerPrefs::Path(), (nested / "prefs.sqlite3").string());
  EXPECT_FALSE(fs::exists(nested));

  PlayerPrefs::SetInt("LEVEL1", 8);
  EXPECT_TRUE(fs::exists(nested / "prefs.sqlite3"));
  EXPECT_TRUE(PlayerPrefs::IsPersistent());
  PlayerPrefs::Close();
  // No Open in between: a read after Close opens the default store again by itself.
  EXPECT_EQ(PlayerPrefs::GetInt("LEVEL1"), 8);
  EXPECT_EQ(log.entries().size(), 0u);
}

// Sorted, because a directory is walked in no fixed order and two listings are compared as they
// are.
std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(PlayerPrefsTest, AReadOnlySaveIsReadAndNeverWritten) {
  struct Case {
    const char* name;
    bool lockFolder;  // else the file
    bool killed;      // the last run died with its writes still in the write-ahead log
  };
  const Case cases[] = {
      {"read-only file", false, false},
      {"read-only folder", true, false},
      {"read-only folder after a killed run", true, true},
  };
  const auto writeBits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerPrefs::Close();
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (c.killed) {
      // The store is written in a child process so that it can end without closing; SQLite folds
      // the log into the file when the last connection closes.
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        PlayerPrefs::Open(path);
        PlayerPrefs::SetInt("LEVEL1", 3);
        PlayerPrefs::SetString("PSEUDO1", "Ann");
        _exit(0);  // no close: the writes stay in the log
      }
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      // Makes sure the log really holds something, or this case would be the same as the one
      // before it.
      ASSERT_GT(fs::file_size(path + "-wal"), 0u);
    } else {
      ASSERT_TRUE(PlayerPrefs::Open(path));
      PlayerPrefs::SetInt("LEVEL1", 3);
      PlayerPrefs::SetString("PSEUDO1", "Ann");
      PlayerPrefs::Close();
    }
    // Locking the file forbids changing it; locking the folder forbids creating or removing
    // anything beside it.
    const fs::path locked = c.lockFolder ? dir : fs::path(path);
    fs::permissions(locked, writeBits, fs::perm_options::remove);
    // Taken after the lock and before the open, so any byte or file changed from here on is the
    // store's doing.
    const std::string bytes = ReadFile(path);
    const std::vector<std::string> files = Listing(dir);
    log.Clear();

    // False means that changes will not last, not that nothing was opened: the path is kept and
    // the saved values can be read.
    EXPECT_FALSE(PlayerPrefs::Open(path));
    EXPECT_TRUE(PlayerPrefs::IsReadOnly());
    EXPECT_FALSE(PlayerPrefs::IsPersistent());
    EXPECT_EQ(PlayerPrefs::Path(), path);
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, LogLevel::Warning);
    EXPECT_NE(log.entries()[0].message.find("progress will not be saved"), std::string::npos) << log.entries()[0].message;
    EXPECT_EQ(PlayerPrefs::GetInt("LEVEL1"), 3);
    EXPECT_EQ(PlayerPrefs::GetString("PSEUDO1"), "Ann");

    PlayerPrefs::SetInt("LEVEL1", 4);
    PlayerPrefs::SetFloat("volume", 0.5f);
    PlayerPrefs::DeleteKey("PSEUDO1");
    PlayerPrefs::Save();
    EXPECT_EQ(PlayerPrefs::GetInt("LEVEL1"), 3 + 1) << "the run goes on in memory";
    EXPECT_FALSE(PlayerPrefs::HasKey("PSEUDO1"));
    // Two sets, a delete and a Save have been refused by now, yet they share one error line; the
    // DeleteAll below adds none either.
    ASSERT_EQ(log.entries().size(), 2u) << "one line for the writes that fail";
    EXPECT_EQ(log.entries()[1].level, LogLevel::Error);
    EXPECT_TRUE(PlayerPrefs::CheckIntegrity());
    PlayerPrefs::DeleteAll();
    EXPECT_EQ(log.entries().size(), 2u);
    PlayerPrefs::Close();

    EXPECT_EQ(ReadFile(path), bytes) << "the save is untouched";
    if (!c.killed) {
      EXPECT_EQ(Listing(dir), files) << "nothing is created beside it";
    }
    // Write access comes back before the reopen, which must be able to write, and before the next
    // round empties the folder.
    fs::permissions(locked, writeBits, fs::perm_options::add);
    Reopen();
    // The file still has the 3 from before, so the 4, the volume and the delete lived only in
    // memory.
    EXPECT_EQ(PlayerPrefs::GetInt("LEVEL1"), 3);
    EXPECT_EQ(PlayerPrefs::GetString("PSEUDO1"), "Ann");
    EXPECT_FALSE(PlayerPrefs::HasKey("volume"));
  }
}

// The system's own refusal, not only missing write bits: another user's save.
TEST_F(PlayerPrefsTest, ASaveAnotherUserOwnsIsReadToo) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run as another user";
  PlayerPrefs::SetInt("LEVEL1", 3);
  PlayerPrefs::Close();
  // Everyone may read, but only the owner may write. The owner's write bit stays set, so a store
  // that merely looked for write bits would take this save for writable.
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                           fs::perms::others_exec);
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The group is changed first: once setuid has given up root, setgid would be refused.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(10);
    // Test assertions made in the child would not reach the parent, so each step that can fail has
    // its own exit code, 10 to 13, which the parent compares with 0.
    if (PlayerPrefs::Open(path) || !PlayerPrefs::IsReadOnly()) _exit(11);
    if (PlayerPrefs::GetInt("LEVEL1") != 3) _exit(12);
    PlayerPrefs::SetInt("LEVEL1", 4);
    if (PlayerPrefs::GetInt("LEVEL1") != 4) _exit(13);
    PlayerPrefs::Close();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  Reopen();
  EXPECT_EQ(PlayerPrefs::GetInt("LEVEL1"), 3);
}

}  // namespace

// Another program holds the save locked longer than any wait would last: frames go
// on without waiting, every change is kept, and all of them reach the file, each at
// its latest value, in the frame after the lock goes.
TEST_F(PlayerPrefsTest, ALockedSaveHoldsChangesBackWithoutWaitingAndWritesThemWhenFree) {
  engine::Engine eng;
  PlayerPrefs::SetInt("LEVEL1", 3);
  PlayerPrefs::SetInt("PHONESKIN21", 0);
  PlayerPrefs::SetString("KEEP1", "old");
  int waits = 0;
  // The waiter is called in place of a real pause, so the count shows whether the store tried to
  // wait at all. It refers to a local variable and is taken off again before the test ends.
  PlayerPrefs::SetLockWaiter([&](double) { ++waits; });
  phonerun_test::SaveLock lock(path);
  ASSERT_TRUE(lock.held());

  PlayerPrefs::SetInt("LEVEL1", 4);               // a win
  eng.Step(1.0f / 60.0f);
  PlayerPrefs::SetInt("PHONESKIN21", 1);          // a skin unlock
  PlayerPrefs::SetString("LANGUAGE1", "FR");      // a language change
  PlayerPrefs::SetInt("LEVEL1", 5);               // the next win: the latest value is written
  PlayerPrefs::DeleteKey("KEEP1");
  eng.StepFrames(600);
  EXPECT_EQ(waits, 0);
  EXPECT_EQ(PlayerPrefs::Locking().waitedSeconds, 0.0);
  // Keys are counted, not calls: LEVEL1 was set twice but counts once, with PHONESKIN21, LANGUAGE1
  // and the deleted KEEP1.
  EXPECT_EQ(PlayerPrefs::Locking().heldBack, 4);
  EXPECT_EQ(PlayerPrefs::GetInt("LEVEL1"), 5);  // the game plays on from memory
  // Read from the file itself: it still has the value from before the lock, while the store
  // already answers 5.
  EXPECT_EQ(lock.Stored("LEVEL1"), "3");
  EXPECT_FALSE(lock.Stored("LANGUAGE1"));
  EXPECT_EQ(log.CountContaining("is locked by another program"), 1u);

  lock.Release();
  eng.Step(1.0f / 60.0f);
  EXPECT_EQ(PlayerPrefs::Locking().heldBack, 0);
  // All four changes go out in a single flush, in the first frame after the release.
  EXPECT_EQ(PlayerPrefs::Locking().flushes, 1);
  EXPECT_EQ(log.CountContaining("held-back changes written"), 1u);
  PlayerPrefs::SetLockWaiter(nullptr);
  // Opened with false because it must not hold the save: lock.Hold() has to succeed further down
  // while this reader is still open.
  phonerun_test::SaveLock reader(path, false);
  EXPECT_EQ(reader.Stored("LEVEL1"), "5");
  EXPECT_EQ(reader.Stored("PHONESKIN21"), "1");
  EXPECT_EQ(reader.Stored("LANGUAGE1"), "FR");
  EXPECT_FALSE(reader.Stored("KEEP1"));
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);

  // Erasing everything under the lock, then writing again: the file ends with just
  // what came after the erase.
  ASSERT_TRUE(lock.Hold());
  // GONE1 is set and erased without ever reaching the file, while LEVEL1 is already stored there.
  // The held-back erase must therefore clear old rows as well as pending ones, and keep AFTER1.
  PlayerPrefs::SetInt("GONE1", 1);
  PlayerPrefs::DeleteAll();
  PlayerPrefs::SetInt("AFTER1", 2);
  eng.StepFrames(10);
  lock.Release();
  eng.Step(1.0f / 60.0f);
  EXPECT_FALSE(reader.Stored("LEVEL1"));
  EXPECT_FALSE(reader.Stored("GONE1"));
  EXPECT_EQ(reader.Stored("AFTER1"), "2");
}

// Save (the app going to the background or quitting) waits a little for the lock;
// a lock that outlasts it keeps the changes held back, and closing says how many
// it could not write.
TEST_F(PlayerPrefsTest, SaveWaitsForTheLockAndCloseCountsWhatItCouldNotWrite) {
  struct Case {
    const char* name;
    int releaseAfterWaits;  // 0: never
    int level, stored;      // written while locked; in the file afterwards
  };
  // The order of the cases matters: the second expects the 7 that the first one stored, because
  // its own 8 is never written.
  for (const Case c : {Case{"lock goes during the wait", 5, 7, 7}, Case{"lock outlasts the wait", 0, 8, 7}}) {
    SCOPED_TRACE(c.name);
    Reopen();
    log.Clear();
    auto lock = std::make_unique<phonerun_test::SaveLock>(path);
    int waits = 0;
    // Stands in for the passing of time: the other program lets go on the fifth wait. The count is
    // raised before it is compared, so 0 never matches and the lock stays.
    PlayerPrefs::SetLockWaiter([&](double) {
      if (++waits == c.releaseAfterWaits) lock->Release();
    });
    PlayerPrefs::SetInt("LEVEL1", c.level);
    // Setting a value under the lock only holds it back; it is Save that waits.
    EXPECT_EQ(waits, 0);
    PlayerPrefs::Save();
    const double waited = PlayerPrefs::Locking().waitedSeconds;
    if (c.releaseAfterWaits) {
      EXPECT_EQ(waits, c.releaseAfterWaits);
      EXPECT_EQ(PlayerPrefs::Locking().heldBack, 0);
      EXPECT_LT(waited, 1.0);
    } else {
      EXPECT_NEAR(waited, 2.0, 1e-6);  // the store's own account, not the clock
      EXPECT_EQ(PlayerPrefs::Locking().heldBack, 1);
      EXPECT_EQ(log.CountContaining("changes are not written yet"), 1u);
      // Closing is the last chance to write: the one change still held back is counted in the log
      // and lost.
      PlayerPrefs::Close();
      EXPECT_EQ(log.CountContaining("1 changes were not written"), 1u);
    }
    // The waiter uses the lock, so it goes first; then the lock goes, so that Reopen finds the
    // save free.
    PlayerPrefs::SetLockWaiter(nullptr);
    lock.reset();
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("LEVEL1"), c.stored);
  }
}

// A save locked when the game starts, in either journal mode, is opened normally
// once the lock goes: its values are played and written, and it is never called
// read-only.
TEST_F(PlayerPrefsTest, ASaveLockedAtStartIsWaitedForAndOpenedForWriting) {
  for (const char* mode : {"DELETE", "WAL"}) {
    SCOPED_TRACE(mode);
    Reopen();
    PlayerPrefs::SetInt("LEVEL1", 3);
    PlayerPrefs::Close();
    {
      // In a block of its own so that this connection is closed before the real lock is taken. The
      // store was closed above because SQLite cannot leave WAL mode while another connection is
      // open.
      phonerun_test::SaveLock setMode(path, false);
      ASSERT_TRUE(setMode.Exec((std::string("PRAGMA journal_mode=") + mode).c_str()));
    }
    log.Clear();
    phonerun_test::SaveLock lock(path);
    ASSERT_TRUE(lock.held());
    int waits = 0;
    PlayerPrefs::SetLockWaiter([&](double) {
      if (++waits == 4) lock.Release();
    });
    // Opening must succeed in both modes. A rollback-journal save cannot be read under the lock,
    // so the store waits until the fourth call frees it.
    EXPECT_TRUE(PlayerPrefs::Open(path));
    // A WAL save is read while another program writes to it: nothing to wait for.
    if (std::string(mode) == "WAL") EXPECT_EQ(waits, 0);
    else EXPECT_EQ(waits, 4);
    // Needed for the WAL round, where the waiter never ran and the lock is still held; the write
    // below has to reach the file.
    lock.Release();
    EXPECT_FALSE(PlayerPrefs::IsReadOnly());
    EXPECT_EQ(PlayerPrefs::GetInt("LEVEL1"), 3);
    PlayerPrefs::SetInt("LEVEL1", 4);
    PlayerPrefs::SetLockWaiter(nullptr);
    EXPECT_EQ(log.CountContaining("read-only"), 0u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("LEVEL1"), 4);
  }
}

// The copy of a corrupt save that is moved aside is the file exactly as it was,
// also when the store was not yet in WAL mode (switching would rewrite its header).
TEST_F(PlayerPrefsTest, ACorruptRollbackJournalSaveIsMovedAsideUntouched) {
  // 400 values of 200 characters fill far more than the four pages the damage below reaches into.
  for (int i = 0; i < 400; ++i) PlayerPrefs::SetString("key" + std::to_string(i), std::string(200, 'v'));
  PlayerPrefs::Close();
  {
    phonerun_test::SaveLock setMode(path, false);
    ASSERT_TRUE(setMode.Exec("PRAGMA journal_mode=DELETE"));
  }
  // Page 1 is left whole, so the file still opens as a database with its journal mode readable
  // from the header.
  WriteFile(path, std::string(3 * 4096, '\xa5'), 4096);
  const std::string bytes = ReadFile(path);
  // SQLite keeps 1 here for a rollback journal and 2 for WAL. A store that switched modes before
  // finding the damage would turn it into 2, and the comparison at the end would fail.
  ASSERT_EQ(bytes[18], 1);  // the rollback journal's file format
  log.Clear();
  EXPECT_TRUE(PlayerPrefs::Open(path));
  const auto moved = MovedAside();
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(ReadFile(moved[0]), bytes);
}
