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
#include "engine/platform/detail/PrefsStore.h"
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
namespace detail {

void Store::EnsureOpen() {
  if (_open) return;
  _values.clear();
  OpenBacking();
  _open = true;
}

void Store::Reopen(const std::string& path) {
  Forget();
  stats = {};
  _requested = path;
  EnsureOpen();
}

void Store::Forget() {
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

void Store::Delete(std::string_view key) {
  EnsureOpen();
  const auto it = _values.find(key);
  if (it != _values.end()) _values.erase(it);
  Write(key, "delete");
}

void Store::DeleteAll() {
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

void Store::Retry(bool wait) {
  if (!_open || !HoldsBack()) return;
  if (wait) _waitBudget = kSaveWaitSeconds;
  FlushHeldBack();
  if (wait && HoldsBack())
    Warning("PlayerPrefs: " + _path + " is still locked by another program; " + std::to_string(HeldBackCount()) +
            " changes are not written yet (written once it is free; lost if the game ends first)");
}

void Store::Checkpoint() {
  EnsureOpen();
  Retry(true);
  if (!_db || _readOnly) return;
  const int rc = sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  if (rc != SQLITE_BUSY) Commit(rc, "save");
}

int Store::Persist(std::string_view key, const Value& v) {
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

void Store::Commit(int rc, const char* what) {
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

void Store::Write(std::string_view key, const char* what) {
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

int Store::WriteKey(std::string_view key) {
  const auto it = _values.find(key);
  if (it != _values.end()) return Persist(it->first, it->second);
  BindKey(_delete, key);
  return Step(_delete);
}

void Store::StartHoldingBack() {
  wantsRetries = true;
  Warning("PlayerPrefs: " + _path +
          " is locked by another program; changes are kept and written as soon as it is free");
}

void Store::DropHeldBack() {
  _heldBack.clear();
  _heldBackKeys.clear();
  _heldBackClear = false;
}

void Store::FlushHeldBack() {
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

int Store::OnBusy(void* self, int attempt) {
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

void Store::ReadOnlyWrite() {
  if (_failing) return;
  Error("PlayerPrefs: cannot write to " + _path + ", which is read-only; changes are kept for this run only");
  _failing = true;
}

void Store::Recover() {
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

}  // namespace detail

namespace {

namespace fs = std::filesystem;
using detail::Kind;
using detail::Store;
using detail::Value;

constexpr const char* kFileName = "prefs.sqlite3";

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
