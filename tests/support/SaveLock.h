// Another program holding the save locked, as the sqlite3 shell does after
// BEGIN EXCLUSIVE: a second SQLite connection with its own write transaction on the
// file, kept until Release (or destruction). It can read the file while it holds the
// lock, and see what reached it.
#pragma once
#include <sqlite3.h>

#include <optional>
#include <string>

namespace phonerun_test {

class SaveLock {
 public:
  explicit SaveLock(const std::string& path, bool hold = true) {
    if (sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return;
    if (hold) Hold();
  }
  ~SaveLock() {
    Release();
    sqlite3_close(_db);
  }
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;

  bool Hold() { return _held = _db && Exec("BEGIN EXCLUSIVE") && Exec("SELECT count(*) FROM sqlite_master"); }
  bool held() const { return _held; }
  void Release() {
    if (_held) Exec("COMMIT");
    _held = false;
  }
  bool Exec(const char* sql) { return _db && sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

  // The value stored in the file under `key`, as this connection sees it.
  std::optional<std::string> Stored(const std::string& key) {
    sqlite3_stmt* st = nullptr;
    std::optional<std::string> out;
    if (sqlite3_prepare_v2(_db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr) != SQLITE_OK) return out;
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      out = text ? text : "";
    }
    sqlite3_finalize(st);
    return out;
  }

 private:
  sqlite3* _db = nullptr;
  bool _held = false;
};

}  // namespace phonerun_test
