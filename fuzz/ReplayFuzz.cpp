// Fuzz target of the replay reader: any bytes give a replay within its bounds or a
// refusal naming the line, never a crash or a hang; a replay read back from what the
// writer wrote is the same replay.
//   cmake --build build-fuzz --target fuzz_replay
//   build-fuzz/fuzz/fuzz_replay fuzz/corpus/replay -max_total_time=60
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/play/Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  phonerun_play::Replay r;
  std::string error;
  if (!phonerun_play::ReadReplay(std::string_view(reinterpret_cast<const char*>(data), size), r, &error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (r.touches.size() + r.steps.size() > phonerun_play::Replay::MAX_RECORDS || r.frames > phonerun_play::Replay::MAX_FRAMES)
    std::abort();
  phonerun_play::Replay again;
  const std::string text = phonerun_play::WriteReplay(r);
  if (!phonerun_play::ReadReplay(text, again, &error) || phonerun_play::WriteReplay(again) != text) std::abort();
  return 0;
}
