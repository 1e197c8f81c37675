// Heap allocation counting for the benchmarks and the steady-frame guard test: the
// executable that links it replaces the global operator new, so it reads how many
// allocations happened in a window (Bullet's own go through operator new too).
#pragma once
#include <cstdint>

namespace phonerun_bench {
uint64_t AllocationCount();
}
