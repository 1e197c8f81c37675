// The tween manager's slots: handed out from fixed blocks that never move, recycled
// through a free list once no callback can still reach them, with the waypoint and
// sequence-item arrays going back to pools that keep their capacity.
#include "engine/tween/TweenManager.h"

#include <cmath>
#include <memory>
#include <utility>

#include "engine/core/Time.h"

namespace engine {

using tween_detail::SeqItem;
using tween_detail::Slot;

// A driver marked inline was built by placement new in the slot's buffer, so only its destructor
// runs; the other kind came from `new` and is deleted. Nulling the pointer makes a repeat call
// harmless, which the manager's destructor needs because it also visits slots already reclaimed.
void TweenManager::DestroyDriver(Slot& s) {
  if (!s.driver) return;
  if (s.driverInline) s.driver->~Driver();
  else delete s.driver;
  s.driver = nullptr;
}

std::pair<uint32_t, Slot*> TweenManager::Allocate(bool sequence, float duration, const Object* target) {
  uint32_t index;
  if (!_free.empty()) {
    index = _free.back();
    _free.pop_back();
  } else {
    // With 256 slots used and one block, a second block is added and index 256 becomes its first
    // slot. Growing `_blocks` moves just the block pointers, so Slot references stay valid.
    if (_used == _blocks.size() * BLOCK) _blocks.push_back(std::make_unique<Slot[]>(BLOCK));
    index = _used++;
  }
  Slot& s = At(index);
  // Serial 0 means "no tween" to Resolve and "a callback" in a SeqItem, so the counter skips it
  // when it wraps.
  if (++_nextSerial == 0) _nextSerial = 1;
  s.serial = _nextSerial;
  s.state = Slot::State::Alive;
  s.isSequence = sequence;
  s.nested = s.started = s.paused = s.unscaled = s.relative = false;
  s.busy = s.finishing = s.completeRequested = s.targetIsDriven = false;
  s.callbacks = s.running = 0;
  s.delayDone = true;
  s.updateType = UpdateType::Normal;
  s.loopType = LoopType::Restart;
  s.loops = 1;
  s.completedLoops = 0;
  s.loopIndex = 0;
  s.ease = sequence ? Ease::Linear : Ease::OutQuad;
  s.overshoot = Eases::DEFAULT_OVERSHOOT;
  s.period = Eases::DEFAULT_PERIOD;
  // Negative, NaN and infinite durations become 0; a tween with finite loops then ends on its
  // first advance.
  s.duration = duration > 0 && std::isfinite(duration) ? duration : 0.0f;
  s.delay = s.elapsedDelay = 0;
  s.elapsed = s.seqPos = s.lastInsert = s.inner = 0;
  s.loop = 0;
  s.createdFrame = Time::frameCount();
  s.createdFixedTime = Time::fixedTime();
  s.parent = s.parentSerial = 0;
  s.target.Set(target);
  s.hasTarget = target != nullptr;
  s.driver = nullptr;
  ++_alive;
  // A tween starts on the normal list. SetUpdate adds an entry to the other list, and Run later
  // drops the stale one.
  _active[0].push_back({index, s.serial});
  return {index, &s};
}

Sequence TweenManager::CreateSequence() {
  auto [index, slot] = Allocate(true, 0.0f, nullptr);
  return Sequence(index, slot->serial);
}

std::vector<Vector4>* TweenManager::Points(const TweenHandle& t, size_t capacity) {
  Slot* s = Resolve(t);
  if (!s) return nullptr;
  if (s->points.capacity() == 0 && !_pointPool.empty()) {
    s->points = std::move(_pointPool.back());
    _pointPool.pop_back();
  }
  s->points.clear();
  s->points.reserve(capacity);
  return &s->points;
}

Slot* TweenManager::Resolve(uint32_t index, uint32_t serial) {
  if (serial == 0 || index >= _used) return nullptr;
  Slot& s = At(index);
  return Alive(s, serial) ? &s : nullptr;
}

// Marks the slot dead at once, so handles stop resolving, and releases a sequence's children with
// it. While `_depth` is above zero the contents stay in place, because a callback or driver stored
// in this slot may still be executing.
void TweenManager::Release(uint32_t index) {
  Slot& s = At(index);
  if (s.state != Slot::State::Alive) return;
  s.state = Slot::State::Dead;
  --_alive;
  if (s.isSequence)
    for (const SeqItem& it : s.items)
      if (it.childSerial && Resolve(it.child, it.childSerial)) Release(it.child);
  if (_depth == 0) Reclaim(index);
  else _pendingRelease.push_back(index);
}

void TweenManager::Reclaim(uint32_t index) {
  Slot& s = At(index);
  DestroyDriver(s);
  if (s.callbacks) {
    s.onStart.Reset();
    s.onUpdate.Reset();
    s.onStepComplete.Reset();
    s.onComplete.Reset();
    s.callbacks = 0;
  }
  if (s.points.capacity()) {
    s.points.clear();
    _pointPool.push_back(std::move(s.points));
    // An empty array with no capacity is what tells Points to take one from the pool again.
    s.points = std::vector<Vector4>();
  }
  if (s.items.capacity()) {
    s.items.clear();
    _itemPool.push_back(std::move(s.items));
    s.items = std::vector<SeqItem>();
  }
  s.target = RefBase();
  s.state = Slot::State::Free;
  _free.push_back(index);
}

void TweenManager::Leave() {
  // Pairs with each `++_depth`; nested calls return here, and the outermost one reclaims.
  if (--_depth > 0) return;
  // Reclaiming runs no callbacks, so nothing is added while this loop runs.
  for (uint32_t i : _pendingRelease) Reclaim(i);
  _pendingRelease.clear();
}

}  // namespace engine
