// The store behind PlayerPrefs: the values in memory, the SQLite connection, and the
// changes a lock on the save holds back. Opening (and recovering from a damaged file)
// lives in PrefsStoreOpen.cpp, writes and locks in PlayerPrefs.cpp. Private to
// engine/platform.
#pragma once
#include <sqlite3.h>

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"

namespace engine::detail {

// How long a call may wait for another program's lock (seconds): opening waits
// long, since without the save the game cannot start; Save waits as the app leaves.
inline constexpr double kOpenWaitSeconds = 30.0;
inline constexpr double kSaveWaitSeconds = 2.0;
inline constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";

// What a key holds; stored next to the value. A row whose value does not match its
// kind (edited by hand) is Unknown: the key exists, but every read gives the default.
enum class Kind : int { Unknown = -1, Int = 0, Float = 1, String = 2 };

struct Value {
  Kind kind = Kind::Unknown;
  sqlite3_int64 i = 0;
  double f = 0.0;  // a NaN is kept by SQLite as NULL and read back as NaN
  std::string s;
};

struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view k) const noexcept { return std::hash<std::string_view>{}(k); }
};
using Table = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

inline bool IsCorruption(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Another connection holds the lock this statement needs.
inline bool IsLocked(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// std::string_view may carry a null data pointer for "", which SQLite would bind as
// NULL rather than as an empty text.
inline const char* TextOf(std::string_view s) { return s.data() ? s.data() : ""; }

struct OpenResult {
  enum Status { Ok, Corrupt, Locked, Failed } status = Ok;
  std::string reason;
};

class Store {
 public:
  ~Store() { CloseDb(); }

  std::mutex mutex;
  std::vector<LogEntry> pending;  // written to the log after the lock is released
  bool wantsRetries = false;      // the running engine should retry every frame
  std::function<void(double)> waiter;
  PlayerPrefs::LockStats stats;

  // Starts one public call: nothing may be waited for unless the call says so.
  void BeginCall() {
    _waitBudget = 0;
    _callWaited = 0;
  }
  void EndCall() {
    stats.longestCallWaitSeconds = std::max(stats.longestCallWaitSeconds, _callWaited);
    stats.heldBack = static_cast<int>(_heldBack.size()) + (_heldBackClear ? 1 : 0);
  }

  // Loads the store on first use: the chosen file, a fresh one in place of a corrupt
  // file, or memory.
  void EnsureOpen();

  void Reopen(const std::string& path);

  void Forget();

  std::string CurrentPath() const {
    if (_open) return _path;
    return _requested.empty() ? PlayerPrefs::DefaultPath() : _requested;
  }

  bool persistent() const { return _db != nullptr && !_readOnly; }
  bool readOnly() const { return _readOnly; }

  const Value* Find(std::string_view key) {
    EnsureOpen();
    const auto it = _values.find(key);
    return it == _values.end() ? nullptr : &it->second;
  }

  // Sets the key in memory, then commits it.
  template <class Assign>
  void Set(std::string_view key, Kind kind, Assign&& assign) {
    EnsureOpen();
    auto it = _values.find(key);
    if (it == _values.end()) it = _values.emplace(std::string(key), Value{}).first;
    Value& v = it->second;
    v.kind = kind;
    assign(v);
    Write(it->first, "write");
  }

  void Delete(std::string_view key);

  void DeleteAll();

  // One try without waiting (a frame), or with the wait Save allows.
  void Retry(bool wait);

  void Checkpoint();

  bool HoldsBack() const { return _heldBackClear || !_heldBack.empty(); }

  bool IntegrityOk();

 private:
  void Warning(std::string text) { pending.push_back({LogLevel::Warning, std::move(text)}); }
  void Error(std::string text) { pending.push_back({LogLevel::Error, std::move(text)}); }

  std::string Message(int rc) const;

  void OpenBacking();

  OpenResult Classify(int rc, const std::string& step) const;

  // A save that cannot be written (a read-only folder or file) is still the
  // player's progress: it is opened read-only and played from, and the run's
  // changes stay in memory.
  OpenResult OpenFile(const std::string& target);

  OpenResult OpenReadOnly(const std::string& target);

  OpenResult TryReadOnly(const std::string& target, bool immutable);

  OpenResult OpenReadWrite(const std::string& target);

  int Load();

  // Runs one statement, keeping the text of its first rows (quick_check reports one
  // problem per row; a few are enough for a log line). Returns SQLite's code.
  int Run(const char* sql, std::string& rows);

  static void BindKey(sqlite3_stmt* st, std::string_view key) {
    sqlite3_bind_text(st, 1, TextOf(key), static_cast<int>(key.size()), SQLITE_STATIC);
  }

  static int Step(sqlite3_stmt* st) {
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  int Persist(std::string_view key, const Value& v);

  // After a statement: a store found corrupt is moved aside and the values of this
  // run are written into the fresh one; other failures (disk full, I/O) are logged
  // once until a write succeeds again. The values stay in memory either way.
  void Commit(int rc, const char* what);

  // A key's change reaches the file now, or is held back while another program
  // holds the lock (and so are the changes after it, so that the file never holds a
  // later change without an earlier one).
  void Write(std::string_view key, const char* what);

  // Upserts the key's value in memory, or deletes it when memory has none.
  int WriteKey(std::string_view key);

  void StartHoldingBack();

  int HeldBackCount() const { return static_cast<int>(_heldBack.size()) + (_heldBackClear ? 1 : 0); }

  void DropHeldBack();

  // Writes every held-back change in one transaction, waiting only as long as the
  // call allows. Still locked: everything stays held back for the next try.
  void FlushHeldBack();

  // SQLite asks whether to try a locked statement again. Only a call that allows a
  // wait (opening, Save) waits, a little longer each time, within its budget.
  static int OnBusy(void* self, int attempt);

  void ReadOnlyWrite();

  void Recover();

  void CloseDb();

  Table _values;
  sqlite3* _db = nullptr;  // null while the store lives in memory only
  sqlite3_stmt* _upsert = nullptr;
  sqlite3_stmt* _delete = nullptr;
  sqlite3_stmt* _deleteAll = nullptr;
  std::string _path;       // the open file; empty in memory
  std::string _requested;  // set by Open; empty means the default location
  std::string _scratch;
  // Keys a lock held back, in the order first held back, and whether a DeleteAll
  // comes before them.
  std::vector<std::string> _heldBack;
  std::unordered_set<std::string, KeyHash, std::equal_to<>> _heldBackKeys;
  bool _heldBackClear = false;
  double _waitBudget = 0;  // seconds the current call may still wait for a lock
  double _callWaited = 0;  // seconds the current call has waited
  bool _open = false;
  std::string _readOnlyReason;
  bool _readOnly = false;    // the file is open for reading only; writes stay in memory
  bool _failing = false;     // an error was logged and nothing has succeeded since
  bool _recovering = false;  // no second recovery from inside the first
};

}  // namespace engine::detail
