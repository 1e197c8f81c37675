/*
 * Answers file-system questions about a save path and moves a damaged save out of the way together
 * with its SQLite companion files. The functions keep no state; those that can explain themselves
 * fill a caller's string with the reason. The write-back at the end does something only in a
 * browser build.
 */
#include "engine/platform/detail/SaveFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine::detail {

namespace fs = std::filesystem;

// lstat does not follow links, so a symbolic link whose target is gone still counts as existing.
bool SaveExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

bool SaveWriteProtected(const std::string& path, std::string& why) {
  const fs::path parent = fs::path(path).parent_path();
  // A bare file name has no parent path, so the current folder is checked instead.
  const std::string folder = parent.empty() ? std::string(".") : parent.string();
  // The folder matters too because SQLite creates its journal files beside the save. A save that
  // does not exist yet fails with ENOENT, which is not counted as protection, so the folder then
  // decides.
  for (const auto& [p, what] : {std::pair{path, "the file"}, std::pair{folder, "its folder"}}) {
    struct stat st {};
    // Mode 0444 has none of the three write bits and is refused here, even for root, whom access()
    // would let through.
    if (::stat(p.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
      why = std::string(what) + " is read-only";
      return true;
    }
    if (::access(p.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
      why = std::string(what) + " cannot be written: " + std::error_code(errno, std::generic_category()).message();
      return true;
    }
  }
  return false;
}

// Every byte but the plain ones is escaped, so that '?', '#' and '%' in a folder name
// stay part of the name.
std::string SaveUriPath(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(path.size());
  for (const unsigned char c : path) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                       c == '.' || c == '_' || c == '-' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      // The high and low four bits become two hex digits: '#' is 0x23 and gives "%23". The
      // unsigned byte keeps both indexes within 0..15 for non-ASCII names as well.
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

bool MoveSaveAside(const std::string& path, std::string& moved, std::string& error) {
  const std::string base = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  moved = base;
  // Two moves within one second would share a name, so "-1", "-2" and so on are tried until
  // neither the file nor its log would overwrite an earlier one.
  for (int n = 1; SaveExists(moved) || SaveExists(moved + "-wal"); ++n) moved = base + "-" + std::to_string(n);
  if (std::rename(path.c_str(), moved.c_str()) != 0) {
    error = std::error_code(errno, std::generic_category()).message();
    return false;
  }
  // The companions take the new base name, because SQLite finds them by adding these suffixes to
  // the database's name.
  for (const char* suffix : {"-wal", "-journal"}) {
    const std::string from = path + suffix;
    if (SaveExists(from)) std::rename(from.c_str(), (moved + suffix).c_str());
  }
  ::unlink((path + "-shm").c_str());
  return true;
}

#ifdef __EMSCRIPTEN__
// The page's start-up script mounts the data folder on IndexedDB and provides the
// write-back, which coalesces requests while one is running.
void SaveWritten() {
  EM_ASM({
    if (Module.phonerunSaveWritten) Module.phonerunSaveWritten();
  });
}
#else
void SaveWritten() {}
#endif

}  // namespace engine::detail
