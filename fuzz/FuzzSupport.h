// What every fuzz target shares: the engine set up once (its types registered, the
// authored assets as the root so templates may name real ones, the project's layers
// and tags), a silent console, and one property checked on every input: no log line
// ever prints a whole bad value.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "engine/core/Core.h"
#include "engine/resources/Resources.h"

namespace phonerun_fuzz {

constexpr size_t kLongestLogLine = 2048;

inline void SetUpEngine() {
  static std::unique_ptr<engine::Engine> engine = [] {
    // Above every level: nothing reaches the console, the sink below still sees all
    // (PHONERUN_FUZZ_LOG=1 shows the lines, to see why a seed or a crash is refused).
    const char* show = std::getenv("PHONERUN_FUZZ_LOG");
    if (!show || std::string_view(show) != "1")
      engine::Debug::SetConsoleLevel(static_cast<engine::LogLevel>(static_cast<int>(engine::LogLevel::Error) + 1));
    engine::Debug::AddSink([](engine::LogLevel, std::string_view line) {
      if (line.size() > kLongestLogLine) {
        std::fprintf(stderr, "a log line of %zu characters: %.300s...\n", line.size(), std::string(line).c_str());
        std::abort();
      }
    });
    engine::Resources::SetAssetsRoot(PHONERUN_ASSETS_DIR);
    auto e = std::make_unique<engine::Engine>();
    engine::LoadProjectSettings();
    return e;
  }();
}

inline std::string_view AsText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace phonerun_fuzz
