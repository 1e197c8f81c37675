/*
 * Keeps functions registered during static initialisation in one list and calls them in order at
 * start-up.
 */
#include "engine/core/RuntimeInitialize.h"

#include <vector>

namespace engine {
namespace {
struct Entry {
  RuntimeInitializer fn;
  const char* name;
};
// Built on first use, so a static initialiser in another file can register before this file's own
// statics exist.
std::vector<Entry>& Entries() {
  static std::vector<Entry> e;
  return e;
}
}  // namespace

void RuntimeInitialize::Register(RuntimeInitializer fn, const char* name) { Entries().push_back({fn, name}); }

void RuntimeInitialize::RunBeforeSceneLoad() {
  for (const auto& e : Entries()) e.fn();
}

}  // namespace engine
