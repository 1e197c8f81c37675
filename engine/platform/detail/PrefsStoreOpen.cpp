// Opening the save: read-write when it may be written, read-only when the file or
// its folder cannot be, waiting for another program's lock, and moving a file that
// is not a readable store aside for a fresh one.
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

#include "engine/platform/detail/PrefsStore.h"
#include "engine/platform/detail/SaveFiles.h"

namespace engine::detail {

namespace fs = std::filesystem;

// False when the store lives in memory, since there is no file to check. A sound database answers
// with the single row "ok"; anything else in `rows` is a list of problems.
bool Store::IntegrityOk() {
  EnsureOpen();
  std::string rows;
  return _db && Run("PRAGMA integrity_check", rows) == SQLITE_OK && rows == "ok";
}

// SQLite's text describes the latest call on the connection, so this must run before CloseDb or
// another statement. Without a connection only the generic text for `rc` is left.
std::string Store::Message(int rc) const {
  const char* msg = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc);
  return msg ? msg : sqlite3_errstr(rc);
}

// Every path that gives up leaves `_db` null, which is what makes the store memory-only. Only a
// Corrupt result goes on to move the file aside; Locked and Failed leave it where it is, because
// its contents may be good.
void Store::OpenBacking() {
  const std::string target = _requested.empty() ? PlayerPrefs::DefaultPath() : _requested;
  if (target.empty()) {
    Error("PlayerPrefs: no data directory (set PHONERUN_DATA_DIR or HOME); keeping values in memory for this run");
    return;
  }
  // Opening may wait even inside a call that otherwise must not, so the caller's budget is put
  // aside and restored straight after.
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
  // The difference counts only this opening's wait, not one made earlier in the same call. Cutting
  // to four characters turns 1.234567 into "1.23" and 12.500000 into "12.5".
  if (r.status == OpenResult::Ok && _callWaited > waitedBefore)
    Warning("PlayerPrefs: " + target + " was locked by another program; waited " +
            std::to_string(_callWaited - waitedBefore).substr(0, 4) + " s for it");
  if (r.status == OpenResult::Ok) {
    if (_readOnly)
      Warning("PlayerPrefs: " + target + " is read-only (" + _readOnlyReason +
              "); playing from its values, but progress will not be saved");
    return;
  }
  // The connection has to be gone before the file is renamed, and closing it also clears `_path`
  // and `_readOnly`.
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

// Must be called while the failed connection is still open, as the reason comes from it. Whatever
// is neither corruption nor a lock counts as Failed.
OpenResult Store::Classify(int rc, const std::string& step) const {
  const auto status = IsCorruption(rc) ? OpenResult::Corrupt : IsLocked(rc) ? OpenResult::Locked : OpenResult::Failed;
  return {status, step + ": " + Message(rc)};
}

// Tries read-write first unless the file is known to be protected, and falls back to read-only
// only for a file that was already there. On failure `_db` may still be set, so the caller must
// call CloseDb.
OpenResult Store::OpenFile(const std::string& target) {
  _values.clear();
  // Asked before OpenReadWrite, which creates a missing file and would make the answer always
  // true.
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
  // Both ways failed; the read-write reason is the one reported.
  return r;
}

OpenResult Store::OpenReadOnly(const std::string& target) {
  // A write-ahead log left by a run that was killed holds its last writes; reading
  // it needs the shared index beside it. With no such log the file is read as it
  // stands ("immutable"), which creates nothing in a folder we may not write.
  std::error_code ec;
  const auto logSize = fs::file_size(target + "-wal", ec);
  // `ec` is tested first because file_size returns the largest possible value for a missing log,
  // which would pass as greater than zero.
  const bool pendingLog = !ec && logSize > 0;
  OpenResult r;
  // With a pending log the plain read-only open goes first, and the immutable one follows only if
  // that Failed; Corrupt or Locked ends the loop. Without a log only the immutable pass runs, so
  // `r` is always set by a real try.
  for (const bool immutable : {false, true}) {
    if (!immutable && !pendingLog) continue;
    CloseDb();
    r = TryReadOnly(target, immutable);
    if (r.status != OpenResult::Failed) break;
  }
  return r;
}

OpenResult Store::TryReadOnly(const std::string& target, bool immutable) {
  const std::string uri = "file:" + detail::SaveUriPath(target) + "?mode=ro" + (immutable ? "&immutable=1" : "");
  // NOMUTEX drops SQLite's own locking of the connection, so calls on `_db` must not overlap
  // between threads. A failed open usually still yields a handle, which CloseDb has to release.
  int rc = sqlite3_open_v2(uri.c_str(), &_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) return Classify(rc, "open read-only");
  _path = target;
  _readOnly = true;
  // Codes now carry detail in their upper bits, so comparisons need the low byte:
  // SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, SQLITE_BUSY.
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
    // A plain SQL error here means the table lacks the expected columns, so the file is treated as
    // not being a store.
    if ((rc & 0xff) == SQLITE_ERROR) r.status = OpenResult::Corrupt;
    return r;
  }
  return {};
}

OpenResult Store::OpenReadWrite(const std::string& target) {
  std::error_code ec;
  const fs::path parent = fs::path(target).parent_path();
  // A bare file name has an empty parent and needs no folder.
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
  // In WAL mode NORMAL syncs at checkpoints instead of at each commit, so a write stays cheap and
  // survives a killed process, though a power cut may undo the latest ones.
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
    // Preparing needs the table to exist, hence after the CREATE. It also tests the table's shape:
    // a missing column, or a `key` without a unique constraint for ON CONFLICT, fails with
    // SQLITE_ERROR.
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

// Fills `_values` from the table. A row whose value does not fit its kind, such as text under Int,
// or whose kind is unrecognised, is still inserted, as Unknown.
int Store::Load() {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(_db, "SELECT key, kind, value FROM prefs", -1, &st, nullptr);
  // `rc` is set back to OK after each row, so the loop ends on DONE or on an error, and is skipped
  // if the prepare failed.
  while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
    rc = SQLITE_OK;
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    std::string key(keyText ? keyText : "", keyText ? static_cast<size_t>(sqlite3_column_bytes(st, 0)) : 0);
    Value v;
    // Read before any text is fetched from this column, since a conversion would leave its type
    // undefined.
    const int type = sqlite3_column_type(st, 2);
    switch (static_cast<Kind>(sqlite3_column_int(st, 1))) {
      case Kind::Int:
        if (type == SQLITE_INTEGER) {
          v.kind = Kind::Int;
          v.i = sqlite3_column_int64(st, 2);
        }
        break;
      case Kind::Float:
        // A whole number is accepted too, so a stored 3 reads as 3.0.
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

int Store::Run(const char* sql, std::string& rows) {
  rows.clear();
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(_db, sql, -1, &st, nullptr);
  for (int n = 0; rc == SQLITE_OK; ++n) {
    rc = sqlite3_step(st);
    if (rc != SQLITE_ROW) break;
    rc = SQLITE_OK;
    // Later rows are stepped through but not kept, so the statement still runs to its end: rows a,
    // b, c, d give "a; b; c".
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

// Statements are finalized before their connection is closed. Safe to repeat, as null pointers are
// ignored; `_values` is left alone, so the run can go on from memory.
void Store::CloseDb() {
  for (sqlite3_stmt** st : {&_upsert, &_delete, &_deleteAll}) {
    sqlite3_finalize(*st);
    *st = nullptr;
  }
  if (_db) sqlite3_close_v2(_db);
  _db = nullptr;
  _path.clear();
  _readOnly = false;
}

}  // namespace engine::detail
