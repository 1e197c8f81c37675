// Bullet's own allocations (bodies, shapes, contact manifolds, pair caches) go through
// the C++ heap like the rest of the game's, so that whatever watches the heap sees
// them too: the steady-frame allocation guard and the benchmarks count them, and a
// sanitizer build checks them. Set once before main, before any world exists.
#include <LinearMath/btAlignedAllocator.h>

#include <new>

namespace {

void* Allocate(size_t size) { return ::operator new(size); }
void Free(void* p) { ::operator delete(p); }

const bool kRouted = [] {
  btAlignedAllocSetCustom(&Allocate, &Free);
  return true;
}();

}  // namespace
