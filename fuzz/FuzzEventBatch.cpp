// Fuzz target of the analytics queue's batch reader: any bytes give a batch of
// whole JSON objects (or none), never a crash, a hang or an event over its bound.
//   cmake --build build-fuzz --target fuzz_event_batch
//   build-fuzz/fuzz/fuzz_event_batch fuzz/corpus/event_batch -max_total_time=60
#include "FuzzSupport.h"
#include "engine/net/EventQueue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  phonerun_fuzz::SetUpEngine();
  const auto batch = engine::EventQueue::ParseBatch("0000000000000-fuzz-1", phonerun_fuzz::AsText(data, size));
  if (!batch) std::abort();  // a well-formed id always gives a batch
  size_t bytes = 0;
  for (const auto& e : batch->events) {
    if (e.empty() || e.size() > engine::EventQueue::MAX_EVENT_BYTES || e.front() != '{') std::abort();
    bytes += e.size();
  }
  if (bytes != batch->bytes) std::abort();
  return 0;
}
