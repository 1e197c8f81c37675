// Heap allocation counting for benchmarks: the bench executable replaces the global
// operator new, so a benchmark reads how many allocations happened in a window.
#pragma once
#include <cstdint>

namespace phonerun_bench {
uint64_t AllocationCount();
}
