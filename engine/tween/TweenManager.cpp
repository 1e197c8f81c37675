#include "engine/tween/TweenManager.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

using tween_detail::SeqItem;
using tween_detail::Slot;

namespace {
// Float time steps add up with rounding: a tween this close to its end has ended.
constexpr double END_TOLERANCE = 1e-6;
}  // namespace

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

void TweenManager::DestroyDriver(Slot& s) {
  if (!s.driver) return;
  if (s.driverInline) s.driver->~Driver();
  else delete s.driver;
  s.driver = nullptr;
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

// ---------------------------------------------------------------------------
// Slots

std::pair<uint32_t, Slot*> TweenManager::Allocate(bool sequence, float duration, const Object* target) {
  uint32_t index;
  if (!_free.empty()) {
    index = _free.back();
    _free.pop_back();
  } else {
    if (_used == _blocks.size() * BLOCK) _blocks.push_back(std::make_unique<Slot[]>(BLOCK));
    index = _used++;
  }
  Slot& s = At(index);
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
  if (--_depth > 0) return;
  // Reclaiming runs no callbacks, so nothing is added while this loop runs.
  for (uint32_t i : _pendingRelease) Reclaim(i);
  _pendingRelease.clear();
}

// ---------------------------------------------------------------------------
// The frame

void TweenManager::Run(Phase phase) {
  const bool fixed = phase == Phase::FixedAfterUpdate;
  if (!fixed && phase != Phase::Tweens) return;
  const UpdateType type = fixed ? UpdateType::Fixed : UpdateType::Normal;
  auto& list = _active[fixed ? 1 : 0];
  const uint64_t frame = Time::frameCount();
  const float fixedTime = Time::fixedTime();
  const float scaled = fixed ? Time::fixedDeltaTime() : Time::deltaTime();
  const float unscaled = fixed ? Time::fixedDeltaTime() : Time::unscaledDeltaTime();
  ++_depth;
  // Tweens made during this pass are appended to the list and wait for a later one.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    const Entry e = list[i];
    Slot& s = At(e.index);
    if (!Alive(s, e.serial) || s.nested || s.updateType != type) continue;
    if (fixed ? !(fixedTime > s.createdFixedTime) : s.createdFrame >= frame) continue;
    const float dt = s.unscaled ? unscaled : scaled;
    if (dt > 0) Advance(e.index, dt);
  }
  size_t w = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    const Entry e = list[i];
    const Slot& s = At(e.index);
    if (Alive(s, e.serial) && !s.nested && s.updateType == type) list[w++] = e;
  }
  list.resize(w);
  Leave();
}

void TweenManager::Advance(uint32_t index, float dt) {
  Slot& s = At(index);
  if (s.paused) return;
  if (!TargetAlive(s)) {
    Release(index);
    return;
  }
  if (!s.delayDone) {
    s.elapsedDelay += dt;
    if (s.elapsedDelay < s.delay) return;
    dt = s.elapsedDelay - s.delay;
    s.elapsedDelay = s.delay;
    s.delayDone = true;
  }
  const uint32_t serial = s.serial;
  if (!s.started && !Start(index)) return;
  const bool infinite = s.loops < 0;
  const double full = static_cast<double>(s.duration) * s.loops;
  s.elapsed += dt;
  const bool done = !infinite && s.elapsed >= full - END_TOLERANCE;
  bool ok;
  if (done) {
    s.elapsed = full;
    ok = Render(index, full);
  } else if (s.duration > 0 && dt < 4.0f * s.duration) {
    // Step on from where the last frame left off: no division in the common case.
    int64_t loop = s.loop;
    double inner = s.inner + dt;
    while (inner >= s.duration - END_TOLERANCE) {
      inner -= s.duration;
      ++loop;
    }
    if (s.loops > 0 && loop >= s.loops) {  // rounding: stay on the last loop's end
      loop = s.loops - 1;
      inner = s.duration;
    }
    ok = RenderLoop(index, loop, std::max(inner, 0.0), false);
  } else {
    ok = Render(index, s.elapsed);
  }
  if (!ok || !Alive(s, serial)) return;
  if (done) Finish(index);
  else if (s.completeRequested) CompleteSlot(index);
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

// Where `total` seconds of the whole timeline fall: which loop, how far into it.
void TweenManager::Locate(const Slot& s, double total, int64_t& loop, double& inner) {
  const double d = s.duration;
  if (d <= 0) {
    loop = s.loops < 0 ? 0 : s.loops - 1;
    inner = 0;
  } else if (s.loops == 1) {
    loop = 0;
    inner = std::clamp(total, 0.0, d);
  } else {
    const double k = std::floor((total + END_TOLERANCE) / d);
    loop = k > 1e15 ? static_cast<int64_t>(1e15) : static_cast<int64_t>(k < 0 ? 0 : k);
    if (s.loops > 0 && loop >= s.loops) loop = s.loops - 1;
    inner = std::clamp(total - static_cast<double>(loop) * d, 0.0, d);
  }
}

// Puts the tween at `total` seconds of its whole timeline (0..all loops).
bool TweenManager::Render(uint32_t index, double total) {
  Slot& s = At(index);
  int64_t loop;
  double inner;
  Locate(s, total, loop, inner);
  const bool ended = s.loops > 0 && total >= static_cast<double>(s.duration) * s.loops - END_TOLERANCE;
  return RenderLoop(index, loop, inner, ended);
}

bool TweenManager::RenderLoop(uint32_t index, int64_t loop, double inner, bool ended) {
  Slot& s = At(index);
  s.loop = loop;
  s.inner = inner;
  const bool wasBusy = std::exchange(s.busy, true);
  const bool ok = RenderBody(index, loop, inner, ended);
  s.busy = wasBusy;
  return ok;
}

bool TweenManager::RenderBody(uint32_t index, int64_t loop, double inner, bool ended) {
  Slot& s = At(index);
  const uint32_t serial = s.serial;
  const double d = s.duration;
  const int64_t completed = ended ? s.loops : loop;

  if (s.isSequence) {
    if (!RenderSequence(index, loop, inner)) return false;
  } else {
    float t = d > 0 ? static_cast<float>(inner / d) : 1.0f;
    if (s.loopType == LoopType::Yoyo && (loop & 1)) t = 1.0f - t;
    if (!s.driver->Apply(s, t)) {
      Release(index);
      return false;
    }
  }
  if (s.callbacks & Slot::ON_UPDATE) {
    s.running |= Slot::ON_UPDATE;
    s.onUpdate();
    s.running &= static_cast<uint8_t>(~Slot::ON_UPDATE);
    if (!Alive(s, serial)) return false;
  }
  if (completed < s.completedLoops) s.completedLoops = static_cast<int>(completed);
  while (s.completedLoops < completed) {
    ++s.completedLoops;
    if (s.callbacks & Slot::ON_STEP_COMPLETE) {
      s.running |= Slot::ON_STEP_COMPLETE;
      s.onStepComplete();
      s.running &= static_cast<uint8_t>(~Slot::ON_STEP_COMPLETE);
      if (!Alive(s, serial)) return false;
    }
  }
  return true;
}

bool TweenManager::RenderSequence(uint32_t index, int64_t loop, double inner) {
  Slot& s = At(index);
  const uint32_t serial = s.serial;
  const double d = s.duration;
  const bool yoyo = s.loopType == LoopType::Yoyo;
  const bool backward = yoyo && (loop & 1);
  double pos = d > 0 ? d * s.Evaluate(static_cast<float>(inner / d)) : 0.0;
  if (backward) pos = d - pos;
  if (loop != s.loopIndex) {
    auto resetItems = [&s](bool done) {
      for (SeqItem& it : s.items) it.done = done;
    };
    if (loop > s.loopIndex) {
      // Finish the loop we were in, then begin the new one from its own start.
      const bool wasBackward = yoyo && (s.loopIndex & 1);
      if (!SequenceGoto(index, wasBackward ? 0.0 : d)) return false;
      if (backward) {
        s.seqPos = d;
      } else {
        resetItems(false);
        s.seqPos = 0;
      }
    } else if (backward) {
      // Only a parent running backward gets here: enter the loop from its far end.
      resetItems(false);
      s.seqPos = 0;
    } else {
      resetItems(true);
      s.seqPos = d;
    }
    s.loopIndex = loop;
  }
  if (!SequenceGoto(index, pos)) return false;
  return Alive(s, serial);
}

// Moves a sequence's timeline to `position`, driving the items it passes.
bool TweenManager::SequenceGoto(uint32_t index, double position) {
  Slot& s = At(index);
  const uint32_t serial = s.serial;
  auto& items = s.items;  // no item is added once the sequence has started
  if (position >= s.seqPos) {
    for (size_t i = 0; i < items.size(); ++i) {
      SeqItem& it = items[i];
      if (it.start > position + END_TOLERANCE) break;
      if (it.done) continue;
      if (!it.childSerial) {
        it.done = true;
        if (it.callback) {
          it.callback();
          if (!Alive(s, serial)) return false;
        }
        continue;
      }
      Slot* c = Resolve(it.child, it.childSerial);
      if (!c) {
        it.done = true;
        continue;
      }
      const bool reached = position >= it.end - END_TOLERANCE;
      const double local = reached ? it.end - it.start : std::max(0.0, position - it.start);
      if (!RenderNested(it.child, local)) {
        if (!Alive(s, serial)) return false;
        it.done = true;
        continue;
      }
      if (reached) {
        it.done = true;
        if (Alive(*c, it.childSerial) && (c->callbacks & Slot::ON_COMPLETE)) {
          c->running |= Slot::ON_COMPLETE;
          c->onComplete();
          c->running &= static_cast<uint8_t>(~Slot::ON_COMPLETE);
          if (!Alive(s, serial)) return false;
        }
      }
    }
  } else {
    for (size_t i = items.size(); i-- > 0;) {
      SeqItem& it = items[i];
      if (!it.childSerial) {
        if (it.start > position) it.done = false;
        continue;
      }
      if (position >= it.end) continue;
      Slot* c = Resolve(it.child, it.childSerial);
      if (!c || !c->started) continue;
      it.done = false;
      if (!RenderNested(it.child, std::max(0.0, position - it.start)) && !Alive(s, serial)) return false;
    }
  }
  s.seqPos = position;
  return true;
}

bool TweenManager::RenderNested(uint32_t index, double local) {
  Slot& c = At(index);
  if (!TargetAlive(c)) {
    Release(index);
    return false;
  }
  if (!c.started && !Start(index)) return false;
  c.elapsed = local;
  return Render(index, local);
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
  if (!Render(index, full) || !Alive(s, serial)) return;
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

bool TweenManager::Insert(const TweenHandle& seqHandle, double at, const TweenHandle& childHandle, bool join) {
  Slot* seq = Resolve(seqHandle);
  if (!seq || !seq->isSequence) return false;
  Slot* c = Resolve(childHandle);
  if (!c) return false;  // the tween was never made (its shortcut logged why) or has ended
  if (seq->started || seq->nested) {
    Debug::LogWarning("[Tween] a sequence takes no new items once it has started or sits in another sequence");
    return false;
  }
  if (c == seq || c->nested || c->started) {
    Debug::LogWarning("[Tween] only a fresh tween can go in a sequence (not one already running or in a sequence)");
    return false;
  }
  if (join) at = seq->lastInsert;
  if (c->loops < 0) {
    Debug::LogWarning("[Tween] infinite loops are not allowed inside a sequence: the tween loops once");
    c->loops = 1;
  }
  at = std::max(0.0, at + c->delay);
  c->delay = c->elapsedDelay = 0;
  c->delayDone = true;
  c->nested = true;
  c->parent = seqHandle.index();
  c->parentSerial = seqHandle.serial();
  if (seq->items.capacity() == 0 && !_itemPool.empty()) {
    seq->items = std::move(_itemPool.back());
    _itemPool.pop_back();
  }
  SeqItem& it = seq->items.emplace_back();
  it.start = at;
  it.end = at + static_cast<double>(c->duration) * c->loops;
  it.child = childHandle.index();
  it.childSerial = childHandle.serial();
  seq->lastInsert = at;
  seq->duration = std::max(seq->duration, static_cast<float>(it.end));
  return true;
}

bool TweenManager::InsertCallback(const TweenHandle& seqHandle, double at, TweenCallback&& cb) {
  Slot* seq = Resolve(seqHandle);
  if (!seq || !seq->isSequence) return false;
  if (seq->started || seq->nested) {
    Debug::LogWarning("[Tween] a sequence takes no new items once it has started or sits in another sequence");
    return false;
  }
  if (seq->items.capacity() == 0 && !_itemPool.empty()) {
    seq->items = std::move(_itemPool.back());
    _itemPool.pop_back();
  }
  at = std::max(0.0, at);
  SeqItem& it = seq->items.emplace_back();
  it.start = it.end = at;
  it.callback = std::move(cb);
  seq->lastInsert = at;
  seq->duration = std::max(seq->duration, static_cast<float>(at));
  return true;
}

bool TweenManager::AppendInterval(const TweenHandle& seqHandle, float seconds) {
  Slot* seq = Resolve(seqHandle);
  if (!seq || !seq->isSequence) return false;
  if (seq->started || seq->nested) {
    Debug::LogWarning("[Tween] a sequence takes no new items once it has started or sits in another sequence");
    return false;
  }
  seq->lastInsert = seq->duration;
  if (seconds > 0 && std::isfinite(seconds)) seq->duration += seconds;
  return true;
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
