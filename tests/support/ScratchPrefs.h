// A persistent store of its own for one test: a fresh temporary folder holding
// prefs.sqlite3, opened on construction, closed and removed on destruction. Tests
// that save progress use it so that they never share a file (ctest runs them in
// parallel) nor touch the player's real saves.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/platform/PlayerPrefs.h"

namespace phonerun_test {

class ScratchPrefs {
 public:
  ScratchPrefs() {
    char pattern[] = "/tmp/phonerun-prefs-XXXXXX";
    if (mkdtemp(pattern)) _dir = pattern;
    _path = _dir + "/prefs.sqlite3";
    engine::PlayerPrefs::Open(_path);
  }
  ~ScratchPrefs() {
    engine::PlayerPrefs::Close();
    std::error_code ec;
    std::filesystem::remove_all(_dir, ec);
  }
  ScratchPrefs(const ScratchPrefs&) = delete;
  ScratchPrefs& operator=(const ScratchPrefs&) = delete;

  const std::string& dir() const { return _dir; }
  const std::string& path() const { return _path; }
  // Closes and opens the same file again, as the next run of the game would.
  bool Reopen() {
    engine::PlayerPrefs::Close();
    return engine::PlayerPrefs::Open(_path);
  }

 private:
  std::string _dir;
  std::string _path;
};

}  // namespace phonerun_test
