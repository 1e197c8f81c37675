// The persistent key-value store: int, float and string values under string keys,
// kept in one SQLite file in the user's data directory. The game's data managers and
// the publisher's service data read and write through it; the app and tests choose
// the file with Open().
//
// Every Set/Delete is committed before it returns, so killing the process loses no
// written value, unless another program holds the save locked: then the change is
// kept in memory, never waited for on the frame path, and written (with every other
// held-back change, each key at its latest value, in one transaction) as soon as the
// lock goes: at the next write, at the next frame of the running engine, or at the
// latest by Save() when the app goes to the background or quits. A kill while the
// lock lasts loses only what it held back. A key holds one kind at a time: writing an int over a string
// replaces it, and reading a key as another kind than it holds gives the default.
// A save file that is not a readable store is moved aside
// ("prefs.sqlite3.corrupt-<unix time>") with one warning and a fresh store begins;
// when no file can be opened at all the store lives in memory for this run, after
// one error line, and the game carries on. A save in a read-only folder (or a
// read-only file) is opened read-only: its values are played, one warning says that
// progress will not be saved, and changes live in memory (the first failed write
// logs one error). A save locked by another program when it opens is waited for
// (start-up is not a frame); only a file that cannot be written is called read-only.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class PlayerPrefs {
 public:
  static void SetInt(std::string_view key, int value);
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetFloat(std::string_view key, float value);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static void SetString(std::string_view key, std::string_view value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Writes what a lock held back, waiting up to two seconds for the lock (the app
  // calls it when it goes to the background and when it quits, never in a frame);
  // then checkpoints the write-ahead log into the main file and syncs it, so the
  // values survive a power cut too.
  static void Save();
  // One attempt, without waiting, to write what a lock held back; the running
  // engine calls it every frame while anything is held back.
  static void RetryHeldBack();

  // What another program's lock on the save has cost: the store's own account of
  // its waits, so that tests can check that no frame waited.
  struct LockStats {
    double waitedSeconds = 0;       // every wait for a lock since Open (seconds)
    double longestCallWaitSeconds = 0;  // the longest wait inside one store call (seconds)
    int heldBack = 0;               // changes waiting for the lock to go
    int flushes = 0;                // times held-back changes reached the file
  };
  static LockStats Locking();
  // Replaces the sleep between two tries of a locked save (`seconds` is the wait
  // asked for). Tests release their lock from it instead of sleeping; empty
  // restores the sleep. Called with the store busy: it must not use PlayerPrefs.
  static void SetLockWaiter(std::function<void(double seconds)> waiter);

  // Opens the store in `path` (its folder is created), closing any store already
  // open. An empty path means DefaultPath(). Returns false when writes will not be
  // saved (read-only, or the store fell back to memory). Without a call to Open, the
  // first use opens DefaultPath().
  static bool Open(const std::string& path = {});
  // Closes the store; the next use opens DefaultPath() again.
  static void Close();
  // The file in use, also when read-only (or the one the first use will open);
  // empty while the store lives in memory.
  static std::string Path();
  // $PHONERUN_DATA_DIR/prefs.sqlite3, else $XDG_DATA_HOME/phonerun/prefs.sqlite3,
  // else ~/.local/share/phonerun/prefs.sqlite3. Empty when no home can be found.
  static std::string DefaultPath();
  // Whether writes reach a file (false after the in-memory fallback and while the
  // file is open read-only).
  static bool IsPersistent();
  // Whether the store was opened read-only: its values are read, nothing is written.
  static bool IsReadOnly();
  // SQLite's full integrity check of the open store; for tools and tests.
  static bool CheckIntegrity();
};

}  // namespace engine
