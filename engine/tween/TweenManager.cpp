// The tween manager as a service: made with the engine, it starts, finishes and
// completes tweens and answers the handles' kills, completions and target queries.
// Its slots and the timeline (with each frame's pass) live beside it.
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

using tween_detail::Slot;

TweenManager::TweenManager(Engine& engine) : _engine(engine) {
  _engine.AddSystem(Phase::Tweens, this);
  _engine.AddSystem(Phase::FixedAfterUpdate, this);
  _active[0].reserve(1024);
  _active[1].reserve(64);
  _free.reserve(BLOCK);
  _pendingRelease.reserve(256);
  _scratch.reserve(256);
  _pointPool.reserve(64);
  _itemPool.reserve(64);
  _instance = this;
}

TweenManager::~TweenManager() {
  _engine.RemoveSystem(this);
  // Drivers live in raw slot buffers: end them here (callbacks and arrays go with the slots).
  for (uint32_t i = 0; i < _used; ++i) DestroyDriver(At(i));
  if (_instance == this) _instance = nullptr;
}

TweenManager* TweenManager::Find() {
  Engine* e = Engine::Find();
  if (!e) return nullptr;
  if (_instance && &_instance->_engine == e) return _instance;
  return e->FindService<TweenManager>();
}

TweenManager& TweenManager::Get() {
  if (TweenManager* m = Find()) return *m;
  return Engine::Get().GetService<TweenManager>();
}

TweenManager* tween_detail::ManagerForNewTween() {
  if (!Engine::Find()) {
    Debug::LogError("[Tween] no engine is running: no tween made");
    return nullptr;
  }
  return &TweenManager::Get();
}

bool TweenManager::Start(uint32_t index) {
  Slot& s = At(index);
  const uint32_t serial = s.serial;
  s.started = true;
  if (s.isSequence) {
    // Stable insertion sort by start time (short lists, and no allocation).
    auto& v = s.items;
    for (size_t i = 1; i < v.size(); ++i)
      for (size_t j = i; j > 0 && v[j - 1].start > v[j].start; --j) std::swap(v[j - 1], v[j]);
    s.loopIndex = 0;
    s.seqPos = 0;
  } else if (!s.driver || !s.driver->Startup(s)) {
    Release(index);
    return false;
  }
  if (s.callbacks & Slot::ON_START) {
    const bool wasBusy = std::exchange(s.busy, true);
    s.running |= Slot::ON_START;
    s.onStart();
    s.running &= static_cast<uint8_t>(~Slot::ON_START);
    s.busy = wasBusy;
    if (!Alive(s, serial)) return false;
  }
  return true;
}

void TweenManager::Finish(uint32_t index) {
  Slot& s = At(index);
  const uint32_t serial = s.serial;
  s.finishing = true;
  s.completeRequested = false;
  if (s.callbacks & Slot::ON_COMPLETE) {
    s.busy = true;
    s.running |= Slot::ON_COMPLETE;
    s.onComplete();
    if (!Alive(s, serial)) return;
  }
  Release(index);
}

// Jumps to the end and completes (the caller holds _depth).
void TweenManager::CompleteSlot(uint32_t index) {
  Slot& s = At(index);
  const uint32_t serial = s.serial;
  if (s.loops < 0 || s.nested || s.finishing) return;
  if (s.busy) {
    // Called from one of its own callbacks: finish once that callback returns.
    s.completeRequested = true;
    return;
  }
  if (!TargetAlive(s)) {
    Release(index);
    return;
  }
  s.delayDone = true;
  if (!s.started && !Start(index)) return;
  const double full = static_cast<double>(s.duration) * s.loops;
  s.elapsed = full;
  if (!Evaluate(index, full) || !Alive(s, serial)) return;
  Finish(index);
}

// ---------------------------------------------------------------------------
// Handle operations

void TweenManager::Kill(const TweenHandle& h, bool complete) {
  Slot* s = Resolve(h);
  if (!s) return;
  ++_depth;
  if (complete) CompleteSlot(h.index());
  if (Resolve(h) && !s->completeRequested) Release(h.index());
  Leave();
}

void TweenManager::Complete(const TweenHandle& h) {
  Slot* s = Resolve(h);
  if (!s) return;
  if (s->nested) {
    Debug::LogWarning("[Tween] a tween inside a sequence cannot be completed on its own; complete the sequence");
    return;
  }
  ++_depth;
  CompleteSlot(h.index());
  Leave();
}

void TweenManager::SetUpdate(const TweenHandle& h, UpdateType type, bool unscaled) {
  Slot* s = Resolve(h);
  if (!s) return;
  if (s->nested) {
    Debug::LogWarning("[Tween] a tween inside a sequence runs on its sequence's clock");
    return;
  }
  s->unscaled = unscaled;
  if (s->updateType == type) return;
  s->updateType = type;
  _active[type == UpdateType::Fixed ? 1 : 0].push_back({h.index(), h.serial()});
}

int TweenManager::ForTargets(const Object* target, bool all, bool complete, bool kill) {
  if (!target && !all) return 0;
  const size_t begin = _scratch.size();
  for (uint32_t i = 0; i < _used; ++i) {
    const Slot& s = At(i);
    if (s.state != Slot::State::Alive) continue;
    // GetObject, not the raw pointer: a dead target's tweens end on their own, and a
    // new object at the same address is not theirs.
    if (all ? !s.nested : (s.hasTarget && s.target.GetObject() == target)) _scratch.push_back({i, s.serial});
  }
  const size_t end = _scratch.size();
  int count = 0;
  ++_depth;
  for (size_t j = begin; j < end; ++j) {
    const Entry e = _scratch[j];
    Slot* s = Resolve(e.index, e.serial);
    if (!s) continue;
    ++count;
    if (complete && !s->nested) CompleteSlot(e.index);
    if (kill && Resolve(e.index, e.serial) && !s->completeRequested) Release(e.index);
  }
  _scratch.resize(begin);
  Leave();
  return count;
}

int TweenManager::KillTarget(const Object* target, bool complete) { return ForTargets(target, false, complete, true); }
int TweenManager::CompleteTarget(const Object* target) { return ForTargets(target, false, true, false); }
int TweenManager::KillAll(bool complete) { return ForTargets(nullptr, true, complete, true); }

bool TweenManager::IsTweening(const Object* target) {
  if (!target) return false;
  for (uint32_t i = 0; i < _used; ++i) {
    const Slot& s = At(i);
    if (s.state == Slot::State::Alive && s.hasTarget && !s.paused && s.target.GetObject() == target) return true;
  }
  return false;
}

}  // namespace engine
