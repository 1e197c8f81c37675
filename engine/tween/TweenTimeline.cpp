// A tween's timeline: each pass advances the live tweens of its update type by the
// frame's time, finds where that moment falls (which loop, how far into it) and
// evaluates the tween there (its driver, or a sequence's items in order, callbacks
// included); sequences' items are placed on it here too. The per-frame path stays in
// this one file so that the compiler can inline it.
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

using tween_detail::SeqItem;
using tween_detail::Slot;

void TweenManager::Run(Phase phase) {
  const bool fixed = phase == Phase::FixedAfterUpdate;
  if (!fixed && phase != Phase::Tweens) return;
  const UpdateType type = fixed ? UpdateType::Fixed : UpdateType::Normal;
  auto& list = _active[fixed ? 1 : 0];
  const uint64_t frame = Time::frameCount();
  const float fixedTime = Time::fixedTime();
  const float scaled = fixed ? Time::fixedDeltaTime() : Time::deltaTime();
  const float unscaled = fixed ? Time::fixedDeltaTime() : Time::unscaledDeltaTime();
  // Holding `_depth` makes Release park slots instead of reclaiming them, so the Slot references
  // below survive callbacks that kill tweens.
  ++_depth;
  // Tweens made during this pass are appended to the list and wait for a later one.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    // Copied, not referenced: a callback that makes a tween may grow the list and move its
    // entries.
    const Entry e = list[i];
    Slot& s = At(e.index);
    if (!Alive(s, e.serial) || s.nested || s.updateType != type) continue;
    // Fixed tweens compare fixed time rather than the frame number, since one frame can hold
    // several fixed steps.
    if (fixed ? !(fixedTime > s.createdFixedTime) : s.createdFrame >= frame) continue;
    const float dt = s.unscaled ? unscaled : scaled;
    if (dt > 0) Advance(e.index, dt);
  }
  size_t w = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    const Entry e = list[i];
    const Slot& s = At(e.index);
    // Compacts in place, keeping order and the entries appended during the pass. Nested tweens
    // drop out because their sequence drives them.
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
    // Time beyond the delay goes to the tween itself: with a delay of 0.5 s, 0.48 s waited and a
    // step of 0.05 s, it advances by 0.03 s.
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
    ok = Evaluate(index, full);
  } else if (s.duration > 0 && dt < 4.0f * s.duration) {
    // Step on from where the last frame left off: no division in the common case.
    int64_t loop = s.loop;
    // With a duration of 0.5, inner 0.45 and a step of 0.1, inner becomes 0.55, then 0.05 in the
    // next loop. The limit on `dt` above keeps this loop to a few turns. The tolerance can leave
    // inner slightly below zero, hence the clamp in the EvaluateLoop call.
    double inner = s.inner + dt;
    while (inner >= s.duration - END_TOLERANCE) {
      inner -= s.duration;
      ++loop;
    }
    if (s.loops > 0 && loop >= s.loops) {  // rounding: stay on the last loop's end
      loop = s.loops - 1;
      inner = s.duration;
    }
    ok = EvaluateLoop(index, loop, std::max(inner, 0.0), false);
  } else {
    // Taken by endless tweens of zero duration and by steps of four loops or more, where one
    // division replaces many subtractions.
    ok = Evaluate(index, s.elapsed);
  }
  // The serial is compared as well as the state, so only the same tween, still alive after its
  // callbacks, goes on to finish.
  if (!ok || !Alive(s, serial)) return;
  // A completion asked for inside a callback was only recorded, because the slot was busy; it is
  // carried out here once the evaluation has returned.
  if (done) Finish(index);
  else if (s.completeRequested) CompleteSlot(index);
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
    // For d = 2, three loops and total = 6, k is 3; the limit below makes it loop 2 with inner =
    // 2, the end of the last loop rather than the start of a fourth.
    const double k = std::floor((total + END_TOLERANCE) / d);
    // The cap comes before the cast because converting a double outside the int64_t range is
    // undefined.
    loop = k > 1e15 ? static_cast<int64_t>(1e15) : static_cast<int64_t>(k < 0 ? 0 : k);
    if (s.loops > 0 && loop >= s.loops) loop = s.loops - 1;
    inner = std::clamp(total - static_cast<double>(loop) * d, 0.0, d);
  }
}

// Puts the tween at `total` seconds of its whole timeline (0..all loops).
bool TweenManager::Evaluate(uint32_t index, double total) {
  Slot& s = At(index);
  int64_t loop;
  double inner;
  Locate(s, total, loop, inner);
  const bool ended = s.loops > 0 && total >= static_cast<double>(s.duration) * s.loops - END_TOLERANCE;
  return EvaluateLoop(index, loop, inner, ended);
}

bool TweenManager::EvaluateLoop(uint32_t index, int64_t loop, double inner, bool ended) {
  Slot& s = At(index);
  s.loop = loop;
  s.inner = inner;
  // While `busy` is set, CompleteSlot only records its request, so a callback cannot finish the
  // tween in the middle of its own evaluation.
  const bool wasBusy = std::exchange(s.busy, true);
  const bool ok = EvaluateBody(index, loop, inner, ended);
  s.busy = wasBusy;
  return ok;
}

bool TweenManager::EvaluateBody(uint32_t index, int64_t loop, double inner, bool ended) {
  Slot& s = At(index);
  const uint32_t serial = s.serial;
  const double d = s.duration;
  // The loop index equals the number of loops already behind it, except at the very end: three
  // loops end in loop 2 with 3 completed.
  const int64_t completed = ended ? s.loops : loop;

  if (s.isSequence) {
    if (!EvaluateSequence(index, loop, inner)) return false;
  } else {
    // A zero-length tween counts as being at its end. On odd yoyo loops progress is mirrored, 0.25
    // becoming 0.75, so a two-loop yoyo ends on its start value.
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
  // A parent running backward can move this tween to an earlier loop; lowering the count lets the
  // step callbacks fire again when those loops are passed once more.
  if (completed < s.completedLoops) s.completedLoops = static_cast<int>(completed);
  while (s.completedLoops < completed) {
    // Counted before the callback runs, and one loop at a time: going from 1 to 3 completed loops
    // calls onStepComplete twice.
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

bool TweenManager::EvaluateSequence(uint32_t index, int64_t loop, double inner) {
  Slot& s = At(index);
  const uint32_t serial = s.serial;
  const double d = s.duration;
  const bool yoyo = s.loopType == LoopType::Yoyo;
  const bool backward = yoyo && (loop & 1);
  // The sequence's ease bends its whole timeline, on top of each child's own ease. With d = 4,
  // linear ease and inner = 1, pos is 1, or 3 on a backward loop.
  double pos = d > 0 ? d * s.Evaluate(static_cast<float>(inner / d)) : 0.0;
  if (backward) pos = d - pos;
  if (loop != s.loopIndex) {
    auto resetItems = [&s](bool done) {
      for (SeqItem& it : s.items) it.done = done;
    };
    if (loop > s.loopIndex) {
      // Finish the loop we were in, then begin the new one from its own start.
      const bool wasBackward = yoyo && (s.loopIndex & 1);
      // Plays what was left of the old loop, so items between the last position and its end are
      // not skipped when a frame crosses the boundary.
      if (!SequenceGoto(index, wasBackward ? 0.0 : d)) return false;
      if (backward) {
        // Items keep their `done` marks here, since the backward pass clears them as it moves past
        // them.
        s.seqPos = d;
      } else {
        resetItems(false);
        s.seqPos = 0;
      }
    } else if (backward) {
      // Only a parent running backward gets here: enter the loop from its far end.
      resetItems(false);
      // A backward loop ends at position 0 with its items not done, so that is the state to enter
      // it from when time itself runs in reverse.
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
      // Start sorted the items by start time, so the ones after this have not been reached either.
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
      // The child was killed on its own; its place in the timeline stays, but nothing plays there.
      if (!c) {
        it.done = true;
        continue;
      }
      const bool reached = position >= it.end - END_TOLERANCE;
      // For an item from 1 to 3, position 1.5 gives local 0.5, and position 5 gives exactly 2, so
      // a large step still lands the child on its end.
      const double local = reached ? it.end - it.start : std::max(0.0, position - it.start);
      if (!EvaluateNested(it.child, local)) {
        // A failed child ends just its own item, unless one of its callbacks killed the sequence.
        if (!Alive(s, serial)) return false;
        it.done = true;
        continue;
      }
      if (reached) {
        it.done = true;
        // Nested tweens do not go through Finish: their completion callback runs here and the
        // child stays alive, so later loops can replay it. It is released with the sequence.
        if (Alive(*c, it.childSerial) && (c->callbacks & Slot::ON_COMPLETE)) {
          c->running |= Slot::ON_COMPLETE;
          c->onComplete();
          c->running &= static_cast<uint8_t>(~Slot::ON_COMPLETE);
          if (!Alive(s, serial)) return false;
        }
      }
    }
  } else {
    // Walks from last to first, so when several items animate the same value, the earliest one
    // writes last and its value stands.
    for (size_t i = items.size(); i-- > 0;) {
      SeqItem& it = items[i];
      if (!it.childSerial) {
        // Callbacks do not run while moving backward; they are only armed again for the next
        // forward pass.
        if (it.start > position) it.done = false;
        continue;
      }
      if (position >= it.end) continue;
      Slot* c = Resolve(it.child, it.childSerial);
      // A child that never started has changed nothing and has no start value to go back to.
      if (!c || !c->started) continue;
      it.done = false;
      if (!EvaluateNested(it.child, std::max(0.0, position - it.start)) && !Alive(s, serial)) return false;
    }
  }
  s.seqPos = position;
  return true;
}

// Does for a child what Advance does for a top-level tween, but takes the position from the
// sequence: no delay, pause or time step of its own. False means the child is gone or was killed
// during the call.
bool TweenManager::EvaluateNested(uint32_t index, double local) {
  Slot& c = At(index);
  if (!TargetAlive(c)) {
    Release(index);
    return false;
  }
  if (!c.started && !Start(index)) return false;
  c.elapsed = local;
  return Evaluate(index, local);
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
  SeqItem& it = NewItem(*seq);
  it.start = at;
  it.end = at + static_cast<double>(c->duration) * c->loops;
  it.child = childHandle.index();
  it.childSerial = childHandle.serial();
  seq->lastInsert = at;
  seq->duration = std::max(seq->duration, static_cast<float>(it.end));
  return true;
}

SeqItem& TweenManager::NewItem(Slot& seq) {
  if (seq.items.capacity() == 0) {
    if (!_itemPool.empty()) {
      seq.items = std::move(_itemPool.back());
      _itemPool.pop_back();
    } else {
      // Room for the sequences the game builds (a shuffle and a run, a punch and its
      // return): a pooled list never grows when a later sequence is filled.
      seq.items.reserve(SEQUENCE_ITEMS);
    }
  }
  return seq.items.emplace_back();
}

bool TweenManager::InsertCallback(const TweenHandle& seqHandle, double at, TweenCallback&& cb) {
  Slot* seq = Resolve(seqHandle);
  if (!seq || !seq->isSequence) return false;
  if (seq->started || seq->nested) {
    Debug::LogWarning("[Tween] a sequence takes no new items once it has started or sits in another sequence");
    return false;
  }
  at = std::max(0.0, at);
  SeqItem& it = NewItem(*seq);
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
  // Taken before the duration grows, so a joined item that follows starts where the interval
  // begins, not where it ends.
  seq->lastInsert = seq->duration;
  // Zero, negative, NaN or infinite intervals add no time, yet the call still returns true.
  if (seconds > 0 && std::isfinite(seconds)) seq->duration += seconds;
  return true;
}

}  // namespace engine
