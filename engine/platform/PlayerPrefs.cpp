// The store is a table in memory, loaded whole when the file opens, with every write
// going through to SQLite before the call returns. Reads never touch the file: menus
// read their keys every time they refresh, and a WAL read transaction costs a few
// microseconds of file locking each. Keys and values only ever reach SQLite as bound
// parameters of statements prepared once per open.
//
// Durability: WAL with synchronous=NORMAL. Each write runs in autocommit, so it is in
// the log before the call returns and a killed process keeps it; Save() checkpoints,
// which syncs the log and the main file. FULL would also sync the log on every
// commit, about five times the cost per write, for the power-cut case only.
//
// Locks: another program (the sqlite3 shell, a backup tool) may hold the save
// locked. The store never waits for it inside a frame: SQLite's busy handler is ours
// and refuses to wait unless the call allows it (opening, Save). A write that meets
// the lock marks its key as held back; the next write, the engine's next frame and
// Save each try once to write every held-back key, at its value in memory, in one
// transaction, so the file goes from the old values to the new ones at once.
#include "engine/platform/PlayerPrefs.h"

#include "engine/platform/DeviceServices.h"
#include "engine/platform/detail/SaveFiles.h"

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "prefs.sqlite3";
// How long a call may wait for another program's lock (seconds): opening waits
// long, since without the save the game cannot start; Save waits as the app leaves.
constexpr double kOpenWaitSeconds = 30.0;
constexpr double kSaveWaitSeconds = 2.0;
constexpr const char* kCreateTable =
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

bool IsCorruption(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Another connection holds the lock this statement needs.
bool IsLocked(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// std::string_view may carry a null data pointer for "", which SQLite would bind as
// NULL rather than as an empty text.
const char* TextOf(std::string_view s) { return s.data() ? s.data() : ""; }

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
  void EnsureOpen() {
    if (_open) return;
    _values.clear();
    OpenBacking();
    _open = true;
  }

  void Reopen(const std::string& path) {
    Forget();
    stats = {};
    _requested = path;
    EnsureOpen();
  }

  void Forget() {
    if (HoldsBack()) {
      _waitBudget = kSaveWaitSeconds;
      FlushHeldBack();
      if (HoldsBack())
        Error("PlayerPrefs: " + _path + " stayed locked by another program; " + std::to_string(HeldBackCount()) +
              " changes were not written");
      DropHeldBack();
    }
    CloseDb();
    _values.clear();
    _open = false;
    _failing = false;
    _requested.clear();
  }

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

  void Delete(std::string_view key) {
    EnsureOpen();
    const auto it = _values.find(key);
    if (it != _values.end()) _values.erase(it);
    Write(key, "delete");
  }

  void DeleteAll() {
    EnsureOpen();
    _values.clear();
    if (_readOnly) return ReadOnlyWrite();
    if (!_db) return;
    if (!HoldsBack()) {
      const int rc = Step(_deleteAll);
      if (!IsLocked(rc)) return Commit(rc, "delete all");
      StartHoldingBack();
    }
    // Whatever was held back before is gone with the rest.
    DropHeldBack();
    _heldBackClear = true;
    FlushHeldBack();
  }

  // One try without waiting (a frame), or with the wait Save allows.
  void Retry(bool wait) {
    if (!_open || !HoldsBack()) return;
    if (wait) _waitBudget = kSaveWaitSeconds;
    FlushHeldBack();
    if (wait && HoldsBack())
      Warning("PlayerPrefs: " + _path + " is still locked by another program; " + std::to_string(HeldBackCount()) +
              " changes are not written yet (written once it is free; lost if the game ends first)");
  }

  void Checkpoint() {
    EnsureOpen();
    Retry(true);
    if (!_db || _readOnly) return;
    const int rc = sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_BUSY) Commit(rc, "save");
  }

  bool HoldsBack() const { return _heldBackClear || !_heldBack.empty(); }

  bool IntegrityOk() {
    EnsureOpen();
    std::string rows;
    return _db && Run("PRAGMA integrity_check", rows) == SQLITE_OK && rows == "ok";
  }

 private:
  void Warning(std::string text) { pending.push_back({LogLevel::Warning, std::move(text)}); }
  void Error(std::string text) { pending.push_back({LogLevel::Error, std::move(text)}); }

  std::string Message(int rc) const {
    const char* msg = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc);
    return msg ? msg : sqlite3_errstr(rc);
  }

  void OpenBacking() {
    const std::string target = _requested.empty() ? PlayerPrefs::DefaultPath() : _requested;
    if (target.empty()) {
      Error("PlayerPrefs: no data directory (set PHONERUN_DATA_DIR or HOME); keeping values in memory for this run");
      return;
    }
    const double budget = _waitBudget;
    _waitBudget = kOpenWaitSeconds;
    const double waitedBefore = _callWaited;
    OpenResult r = OpenFile(target);
    _waitBudget = budget;
    if (r.status == OpenResult::Locked) {
      CloseDb();
      Error("PlayerPrefs: " + target + " is locked by another program (waited " +
            std::to_string(static_cast<int>(kOpenWaitSeconds)) + " s); keeping values in memory for this run");
      return;
    }
    if (r.status == OpenResult::Ok && _callWaited > waitedBefore)
      Warning("PlayerPrefs: " + target + " was locked by another program; waited " +
              std::to_string(_callWaited - waitedBefore).substr(0, 4) + " s for it");
    if (r.status == OpenResult::Ok) {
      if (_readOnly)
        Warning("PlayerPrefs: " + target + " is read-only (" + _readOnlyReason +
                "); playing from its values, but progress will not be saved");
      return;
    }
    CloseDb();
    if (r.status == OpenResult::Failed) {
      Error("PlayerPrefs: cannot open " + target + " (" + r.reason + "); keeping values in memory for this run");
      return;
    }
    std::string moved;
    std::string moveError;
    if (!detail::MoveSaveAside(target, moved, moveError)) {
      Error("PlayerPrefs: " + target + " is not a readable store (" + r.reason + ") and could not be moved aside (" +
            moveError + "); keeping values in memory for this run");
      return;
    }
    const OpenResult fresh = OpenFile(target);
    if (fresh.status == OpenResult::Ok) {
      Warning("PlayerPrefs: " + target + " is not a readable store (" + r.reason + "); moved it aside to " + moved +
              " and started a fresh store");
      return;
    }
    CloseDb();
    Error("PlayerPrefs: " + target + " was not a readable store and was moved aside to " + moved +
          ", but a fresh store cannot be created there (" + fresh.reason + "); keeping values in memory for this run");
  }

  OpenResult Classify(int rc, const std::string& step) const {
    const auto status = IsCorruption(rc) ? OpenResult::Corrupt : IsLocked(rc) ? OpenResult::Locked : OpenResult::Failed;
    return {status, step + ": " + Message(rc)};
  }

  // A save that cannot be written (a read-only folder or file) is still the
  // player's progress: it is opened read-only and played from, and the run's
  // changes stay in memory.
  OpenResult OpenFile(const std::string& target) {
    _values.clear();
    const bool existed = detail::SaveExists(target);
    if (existed && detail::SaveWriteProtected(target, _readOnlyReason)) return OpenReadOnly(target);
    OpenResult r = OpenReadWrite(target);
    // A lock is not a refusal: the file is the player's to write once it goes.
    if (r.status != OpenResult::Failed || !existed) return r;
    // Refused for a reason the checks above cannot see (an ACL, a locked -shm file).
    CloseDb();
    _readOnlyReason = r.reason;
    OpenResult ro = OpenReadOnly(target);
    if (ro.status != OpenResult::Failed) return ro;
    CloseDb();
    return r;
  }

  OpenResult OpenReadOnly(const std::string& target) {
    // A write-ahead log left by a run that was killed holds its last writes; reading
    // it needs the shared index beside it. With no such log the file is read as it
    // stands ("immutable"), which creates nothing in a folder we may not write.
    std::error_code ec;
    const auto logSize = fs::file_size(target + "-wal", ec);
    const bool pendingLog = !ec && logSize > 0;
    OpenResult r;
    for (const bool immutable : {false, true}) {
      if (!immutable && !pendingLog) continue;
      CloseDb();
      r = TryReadOnly(target, immutable);
      if (r.status != OpenResult::Failed) break;
    }
    return r;
  }

  OpenResult TryReadOnly(const std::string& target, bool immutable) {
    const std::string uri = "file:" + detail::SaveUriPath(target) + "?mode=ro" + (immutable ? "&immutable=1" : "");
    int rc = sqlite3_open_v2(uri.c_str(), &_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return Classify(rc, "open read-only");
    _path = target;
    _readOnly = true;
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_busy_handler(_db, &Store::OnBusy, this);
    std::string rows;
    if ((rc = Run("PRAGMA quick_check", rows)) != SQLITE_OK) return Classify(rc, "quick_check");
    if (rows != "ok") return {OpenResult::Corrupt, "quick_check: " + rows};
    if ((rc = Run("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", rows)) != SQLITE_OK)
      return Classify(rc, "schema");
    if (rows == "0") return {};  // a store that never held a value: every key reads as its default
    if ((rc = Load()) != SQLITE_OK) {
      OpenResult r = Classify(rc, "load");
      if ((rc & 0xff) == SQLITE_ERROR) r.status = OpenResult::Corrupt;
      return r;
    }
    return {};
  }

  OpenResult OpenReadWrite(const std::string& target) {
    std::error_code ec;
    const fs::path parent = fs::path(target).parent_path();
    if (!parent.empty()) {
      fs::create_directories(parent, ec);
      if (ec) return {OpenResult::Failed, "cannot create " + parent.string() + ": " + ec.message()};
    }
    int rc = sqlite3_open_v2(target.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) return Classify(rc, "open");
    _path = target;
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_busy_handler(_db, &Store::OnBusy, this);

    std::string rows;
    // The check comes first and only reads: switching a damaged file to WAL would
    // rewrite its header, and the copy moved aside must be the player's own bytes.
    // A file that is not a database fails here.
    if ((rc = Run("PRAGMA quick_check", rows)) != SQLITE_OK) return Classify(rc, "quick_check");
    if (rows != "ok") return {OpenResult::Corrupt, "quick_check: " + rows};
    if ((rc = Run("PRAGMA journal_mode=WAL", rows)) != SQLITE_OK) return Classify(rc, "journal mode");
    if ((rc = Run("PRAGMA synchronous=NORMAL", rows)) != SQLITE_OK) return Classify(rc, "synchronous");
    if ((rc = Run(kCreateTable, rows)) != SQLITE_OK) return Classify(rc, "create table");
    // A "prefs" table of another shape (some other program's database) cannot serve.
    struct {
      sqlite3_stmt* Store::*slot;
      const char* sql;
    } const statements[] = {
        {&Store::_upsert,
         "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
         "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
        {&Store::_delete, "DELETE FROM prefs WHERE key = ?1"},
        {&Store::_deleteAll, "DELETE FROM prefs"},
    };
    for (const auto& s : statements) {
      rc = sqlite3_prepare_v3(_db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, &(this->*s.slot), nullptr);
      if (rc != SQLITE_OK) {
        OpenResult r = Classify(rc, "prepare");
        if ((rc & 0xff) == SQLITE_ERROR) r.status = OpenResult::Corrupt;
        return r;
      }
    }
    if ((rc = Load()) != SQLITE_OK) {
      OpenResult r = Classify(rc, "load");
      if ((rc & 0xff) == SQLITE_ERROR) r.status = OpenResult::Corrupt;
      return r;
    }
    return {};
  }

  int Load() {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(_db, "SELECT key, kind, value FROM prefs", -1, &st, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
      rc = SQLITE_OK;
      const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      std::string key(keyText ? keyText : "", keyText ? static_cast<size_t>(sqlite3_column_bytes(st, 0)) : 0);
      Value v;
      const int type = sqlite3_column_type(st, 2);
      switch (static_cast<Kind>(sqlite3_column_int(st, 1))) {
        case Kind::Int:
          if (type == SQLITE_INTEGER) {
            v.kind = Kind::Int;
            v.i = sqlite3_column_int64(st, 2);
          }
          break;
        case Kind::Float:
          if (type == SQLITE_FLOAT || type == SQLITE_INTEGER) {
            v.kind = Kind::Float;
            v.f = sqlite3_column_double(st, 2);
          } else if (type == SQLITE_NULL) {
            v.kind = Kind::Float;
            v.f = std::numeric_limits<double>::quiet_NaN();
          }
          break;
        case Kind::String:
          if (type == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
            v.kind = Kind::String;
            v.s.assign(text ? text : "", text ? static_cast<size_t>(sqlite3_column_bytes(st, 2)) : 0);
          }
          break;
        default:
          break;
      }
      _values.insert_or_assign(std::move(key), std::move(v));
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  // Runs one statement, keeping the text of its first rows (quick_check reports one
  // problem per row; a few are enough for a log line). Returns SQLite's code.
  int Run(const char* sql, std::string& rows) {
    rows.clear();
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(_db, sql, -1, &st, nullptr);
    for (int n = 0; rc == SQLITE_OK; ++n) {
      rc = sqlite3_step(st);
      if (rc != SQLITE_ROW) break;
      rc = SQLITE_OK;
      if (n >= 3) continue;
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      if (n > 0) rows += "; ";
      rows += text ? text : "";
    }
    sqlite3_finalize(st);
    for (char& c : rows)
      if (c == '\n' || c == '\r') c = ' ';
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  static void BindKey(sqlite3_stmt* st, std::string_view key) {
    sqlite3_bind_text(st, 1, TextOf(key), static_cast<int>(key.size()), SQLITE_STATIC);
  }

  static int Step(sqlite3_stmt* st) {
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  int Persist(std::string_view key, const Value& v) {
    BindKey(_upsert, key);
    sqlite3_bind_int(_upsert, 2, static_cast<int>(v.kind));
    switch (v.kind) {
      case Kind::Int: sqlite3_bind_int64(_upsert, 3, v.i); break;
      case Kind::Float: sqlite3_bind_double(_upsert, 3, v.f); break;
      case Kind::String:
        sqlite3_bind_text(_upsert, 3, v.s.data(), static_cast<int>(v.s.size()), SQLITE_STATIC);
        break;
      case Kind::Unknown: sqlite3_bind_null(_upsert, 3); break;
    }
    return Step(_upsert);
  }

  // After a statement: a store found corrupt is moved aside and the values of this
  // run are written into the fresh one; other failures (disk full, I/O) are logged
  // once until a write succeeds again. The values stay in memory either way.
  void Commit(int rc, const char* what) {
    if (rc == SQLITE_OK) {
      _failing = false;
      detail::SaveWritten();
      return;
    }
    if (IsCorruption(rc) && !_recovering) {
      Recover();
      return;
    }
    if (!_failing) {
      Error(std::string("PlayerPrefs: ") + what + " failed in " + _path + " (" + Message(rc) +
            "); the value is kept for this run only");
      _failing = true;
    }
  }

  // A key's change reaches the file now, or is held back while another program
  // holds the lock (and so are the changes after it, so that the file never holds a
  // later change without an earlier one).
  void Write(std::string_view key, const char* what) {
    if (_readOnly) return ReadOnlyWrite();
    if (!_db) return;
    if (!HoldsBack()) {
      const int rc = WriteKey(key);
      if (!IsLocked(rc)) return Commit(rc, what);
      StartHoldingBack();
    }
    if (_heldBackKeys.find(key) == _heldBackKeys.end()) {
      _heldBack.emplace_back(key);
      _heldBackKeys.insert(_heldBack.back());
    }
    FlushHeldBack();
  }

  // Upserts the key's value in memory, or deletes it when memory has none.
  int WriteKey(std::string_view key) {
    const auto it = _values.find(key);
    if (it != _values.end()) return Persist(it->first, it->second);
    BindKey(_delete, key);
    return Step(_delete);
  }

  void StartHoldingBack() {
    wantsRetries = true;
    Warning("PlayerPrefs: " + _path +
            " is locked by another program; changes are kept and written as soon as it is free");
  }

  int HeldBackCount() const { return static_cast<int>(_heldBack.size()) + (_heldBackClear ? 1 : 0); }

  void DropHeldBack() {
    _heldBack.clear();
    _heldBackKeys.clear();
    _heldBackClear = false;
  }

  // Writes every held-back change in one transaction, waiting only as long as the
  // call allows. Still locked: everything stays held back for the next try.
  void FlushHeldBack() {
    if (!HoldsBack() || !_db) return;
    int rc = Run("BEGIN IMMEDIATE", _scratch);
    if (rc == SQLITE_OK && _heldBackClear) rc = Step(_deleteAll);
    for (size_t i = 0; rc == SQLITE_OK && i < _heldBack.size(); ++i) rc = WriteKey(_heldBack[i]);
    if (rc == SQLITE_OK) rc = Run("COMMIT", _scratch);
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(_db)) Run("ROLLBACK", _scratch);
    if (IsLocked(rc)) return;
    const int count = HeldBackCount();
    if (rc != SQLITE_OK) {
      // Not a lock: the usual failure handling, which rewrites every value into a
      // fresh store when this one is corrupt.
      Commit(rc, "write");
      if (_db && !_failing) DropHeldBack();
      return;
    }
    DropHeldBack();
    ++stats.flushes;
    Commit(rc, "write");
    pending.push_back({LogLevel::Info, "PlayerPrefs: " + _path + " is free again; " + std::to_string(count) +
                                           " held-back changes written"});
  }

  // SQLite asks whether to try a locked statement again. Only a call that allows a
  // wait (opening, Save) waits, a little longer each time, within its budget.
  static int OnBusy(void* self, int attempt) {
    Store& s = *static_cast<Store*>(self);
    if (s._waitBudget <= 0) return 0;
    const double step = std::min({0.05, 0.001 * static_cast<double>(1 << std::min(attempt, 6)), s._waitBudget});
    if (s.waiter) s.waiter(step);
    else std::this_thread::sleep_for(std::chrono::duration<double>(step));
    s._waitBudget -= step;
    s._callWaited += step;
    s.stats.waitedSeconds += step;
    return 1;
  }

  void ReadOnlyWrite() {
    if (_failing) return;
    Error("PlayerPrefs: cannot write to " + _path + ", which is read-only; changes are kept for this run only");
    _failing = true;
  }

  void Recover() {
    _recovering = true;
    DropHeldBack();  // every value is rewritten below
    Table values = std::move(_values);
    CloseDb();
    OpenBacking();
    _values = std::move(values);
    if (_db) {
      int rc = Run("BEGIN", _scratch);
      for (auto it = _values.begin(); rc == SQLITE_OK && it != _values.end(); ++it) rc = Persist(it->first, it->second);
      if (rc == SQLITE_OK) rc = Run("COMMIT", _scratch);
      if (rc == SQLITE_OK) detail::SaveWritten();
      if (rc != SQLITE_OK) {
        Run("ROLLBACK", _scratch);
        Commit(rc, "restore");
      }
    }
    _recovering = false;
  }

  void CloseDb() {
    for (sqlite3_stmt** st : {&_upsert, &_delete, &_deleteAll}) {
      sqlite3_finalize(*st);
      *st = nullptr;
    }
    if (_db) sqlite3_close_v2(_db);
    _db = nullptr;
    _path.clear();
    _readOnly = false;
  }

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

Store& TheStore() {
  static Store store;
  return store;
}

// Retries what a lock held back once a frame, for as long as its engine runs.
class HeldBackRetries final : public Service, public System {
 public:
  explicit HeldBackRetries(Engine& engine) : _engine(engine) { _engine.AddSystem(Phase::Events, this, 200); }
  ~HeldBackRetries() override { _engine.RemoveSystem(this); }
  void Run(Phase) override { PlayerPrefs::RetryHeldBack(); }

 private:
  Engine& _engine;
};

// Runs `fn` on the store under its lock, then writes the log lines it produced (a log
// sink may itself use the store), and asks the running engine for retries when a
// lock began to hold changes back.
template <class Fn>
auto WithStore(Fn&& fn) {
  Store& store = TheStore();
  std::vector<LogEntry> lines;
  bool retries = false;
  using Result = decltype(fn(store));
  auto after = [&] {
    for (const LogEntry& e : lines) Debug::Write(e.level, e.message);
    // An engine shutting down has no frames left: Save and Close write what is held.
    if (retries)
      if (Engine* engine = Engine::Find(); engine && !engine->isQuitting()) engine->GetService<HeldBackRetries>();
  };
  auto take = [&] {
    store.EndCall();
    if (!store.pending.empty()) lines.swap(store.pending);
    retries = std::exchange(store.wantsRetries, false);
  };
  if constexpr (std::is_void_v<Result>) {
    {
      std::lock_guard lock(store.mutex);
      store.BeginCall();
      fn(store);
      take();
    }
    after();
  } else {
    Result result{};
    {
      std::lock_guard lock(store.mutex);
      store.BeginCall();
      result = fn(store);
      take();
    }
    after();
    return result;
  }
}

}  // namespace

void PlayerPrefs::SetInt(std::string_view key, int value) {
  WithStore([&](Store& s) { s.Set(key, Kind::Int, [&](Value& v) { v.i = value; }); });
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
  return WithStore([&](Store& s) {
    const Value* v = s.Find(key);
    if (!v || v->kind != Kind::Int || v->i < std::numeric_limits<int>::min() || v->i > std::numeric_limits<int>::max())
      return defaultValue;
    return static_cast<int>(v->i);
  });
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
  WithStore([&](Store& s) { s.Set(key, Kind::Float, [&](Value& v) { v.f = static_cast<double>(value); }); });
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
  return WithStore([&](Store& s) {
    const Value* v = s.Find(key);
    return v && v->kind == Kind::Float ? static_cast<float>(v->f) : defaultValue;
  });
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  WithStore([&](Store& s) { s.Set(key, Kind::String, [&](Value& v) { v.s.assign(value); }); });
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  return WithStore([&](Store& s) {
    const Value* v = s.Find(key);
    return v && v->kind == Kind::String ? v->s : std::string(defaultValue);
  });
}

bool PlayerPrefs::HasKey(std::string_view key) {
  return WithStore([&](Store& s) { return s.Find(key) != nullptr; });
}

void PlayerPrefs::DeleteKey(std::string_view key) {
  WithStore([&](Store& s) { s.Delete(key); });
}

void PlayerPrefs::DeleteAll() {
  WithStore([&](Store& s) { s.DeleteAll(); });
}

void PlayerPrefs::Save() {
  WithStore([&](Store& s) { s.Checkpoint(); });
}

void PlayerPrefs::RetryHeldBack() {
  WithStore([&](Store& s) { s.Retry(false); });
}

PlayerPrefs::LockStats PlayerPrefs::Locking() {
  return WithStore([&](Store& s) { return s.stats; });
}

void PlayerPrefs::SetLockWaiter(std::function<void(double seconds)> waiter) {
  WithStore([&](Store& s) { s.waiter = std::move(waiter); });
}

bool PlayerPrefs::Open(const std::string& path) {
  return WithStore([&](Store& s) {
    s.Reopen(path);
    return s.persistent();
  });
}

void PlayerPrefs::Close() {
  WithStore([&](Store& s) { s.Forget(); });
}

std::string PlayerPrefs::Path() {
  return WithStore([&](Store& s) { return s.CurrentPath(); });
}

bool PlayerPrefs::IsPersistent() {
  return WithStore([&](Store& s) {
    s.EnsureOpen();
    return s.persistent();
  });
}

bool PlayerPrefs::IsReadOnly() {
  return WithStore([&](Store& s) {
    s.EnsureOpen();
    return s.readOnly();
  });
}

bool PlayerPrefs::CheckIntegrity() {
  return WithStore([&](Store& s) { return s.IntegrityOk(); });
}

std::string PlayerPrefs::DefaultPath() {
  // One rule for the data folder, shared with the device identifier.
  const std::string dir = DeviceServices::DataDirectory();
  if (dir.empty()) return {};
  return (fs::path(dir) / kFileName).string();
}

}  // namespace engine
