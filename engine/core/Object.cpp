#include "engine/core/Object.h"

namespace engine {
namespace {
// The tables live for the whole program: objects held by other statics (the
// resource cache, font and sprite caches) are destroyed after this file's statics
// would be, and still give their slot back.
std::vector<uint32_t>& FreeSlots() {
  static auto* f = new std::vector<uint32_t>();
  return *f;
}
}  // namespace

std::vector<ObjectTable::Entry>& ObjectTable::Entries() {
  static auto* e = [] {
    auto* v = new std::vector<Entry>();
    v->reserve(4096);
    v->push_back({nullptr, 1});  // slot 0 stays empty so a default handle never matches
    return v;
  }();
  return *e;
}

Object::Object() {
  auto& e = ObjectTable::Entries();
  auto& f = FreeSlots();
  if (!f.empty()) {
    _slot = f.back();
    f.pop_back();
  } else {
    _slot = static_cast<uint32_t>(e.size());
    e.push_back({nullptr, 1});
    // Room to free every slot: destroying objects never grows the free list.
    if (f.capacity() < e.capacity()) f.reserve(e.capacity());
  }
  e[_slot].ptr = this;
  _gen = e[_slot].gen;
}

Object::~Object() {
  auto& e = ObjectTable::Entries();
  e[_slot].ptr = nullptr;
  // A retired slot keeps its last generation and never takes an object again, so
  // neither a stale handle nor an instance id can match a newer object.
  if (++e[_slot].gen != 0) FreeSlots().push_back(_slot);
}

}  // namespace engine
