// The one way the picture generators under tools/ put a drawing on disk: write it
// as RGBA PNG, or, in check mode, compare it with the file already there (the
// tests run every generator that way, so committed art cannot drift from its code).
#pragma once
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace phonerun_tools {

// Writes `rgba` (w x h) to `path`, or with `check` reports whether the file holds
// exactly those pixels; prints one line either way.
inline bool WriteOrCheckPng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba, bool check) {
  if (check) {
    int pw = 0, ph = 0, n = 0;
    uint8_t* got = stbi_load(path.c_str(), &pw, &ph, &n, 4);
    const bool ok = got && pw == w && ph == h && std::equal(rgba.begin(), rgba.end(), got);
    if (got) stbi_image_free(got);
    std::printf("%s %s\n", ok ? "ok   " : "STALE", path.c_str());
    return ok;
  }
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("%s (%dx%d)\n", path.c_str(), w, h);
  return true;
}

}  // namespace phonerun_tools
