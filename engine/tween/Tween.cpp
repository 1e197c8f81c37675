/*
 * Carries out the handle operations by finding the tween's slot in the TweenManager afresh on each
 * call. Queries read the slot and most setters write it directly, while ending a tween, changing
 * its update type and adding sequence items go to the manager. When no slot is found, queries
 * answer false or zero and setters do nothing, so chained calls carry on. Delay, loops and
 * relative mode first have to pass Locked.
 */
#include "engine/tween/Tween.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

namespace engine {

using tween_detail::Slot;

namespace {
// Serial 0 marks a handle that names no tween. Find can come back empty too, which makes the
// handle merely inactive.
Slot* Lookup(const TweenHandle& h) {
  if (!h.serial()) return nullptr;
  TweenManager* m = TweenManager::Find();
  return m ? m->Resolve(h) : nullptr;
}
// Timeline settings are fixed once the tween runs or belongs to a sequence.
bool Locked(const Slot& s, const char* what) {
  if (!s.started && !s.nested) return false;
  Debug::LogWarning(std::string("[Tween] ") + what + " is ignored: the tween has started or sits in a sequence");
  return true;
}
}  // namespace

bool TweenHandle::IsActive() const { return Lookup(*this) != nullptr; }
bool TweenHandle::IsPlaying() const {
  const Slot* s = Lookup(*this);
  return s && !s->paused;
}
bool TweenHandle::IsSequenced() const {
  const Slot* s = Lookup(*this);
  return s && s->nested;
}
float TweenHandle::Duration(bool includeLoops) const {
  const Slot* s = Lookup(*this);
  if (!s) return 0.0f;
  if (!includeLoops) return s->duration;
  return s->loops < 0 ? -1.0f : s->duration * static_cast<float>(s->loops);
}
float TweenHandle::Elapsed(bool includeLoops) const {
  const Slot* s = Lookup(*this);
  if (!s) return 0.0f;
  if (includeLoops || s->duration <= 0) return static_cast<float>(s->elapsed);
  const double d = s->duration;
  // At the very end fmod would wrap to 0: with 3 loops of 2 s, 5 s gives 1, but 6 s has to give
  // the full 2.
  if (s->loops > 0 && s->elapsed >= d * s->loops) return s->duration;
  return static_cast<float>(std::fmod(s->elapsed, d));
}
float TweenHandle::ElapsedPercentage(bool includeLoops) const {
  const Slot* s = Lookup(*this);
  if (!s) return 0.0f;
  // Guards the divisions below; a tween without length counts as wholly done once started.
  if (s->duration <= 0) return s->started ? 1.0f : 0.0f;
  if (includeLoops && s->loops > 0) return static_cast<float>(s->elapsed / (static_cast<double>(s->duration) * s->loops));
  return Elapsed(false) / s->duration;
}
int TweenHandle::CompletedLoops() const {
  const Slot* s = Lookup(*this);
  return s ? s->completedLoops : 0;
}

void TweenHandle::Kill(bool complete) const {
  if (TweenManager* m = TweenManager::Find()) m->Kill(*this, complete);
}
void TweenHandle::Complete() const {
  if (TweenManager* m = TweenManager::Find()) m->Complete(*this);
}
void TweenHandle::Pause() const {
  if (Slot* s = Lookup(*this)) s->paused = true;
}
void TweenHandle::Play() const {
  if (Slot* s = Lookup(*this)) s->paused = false;
}

void TweenHandle::DoSetEase(Ease ease, float overshootOrAmplitude, float period) const {
  Slot* s = Lookup(*this);
  if (!s) return;
  // Evaluate would read Unset as OutQuad, which is wrong for a sequence, so the default is settled
  // here, where isSequence is known.
  if (ease == Ease::Unset || ease >= Ease::Count) ease = s->isSequence ? Ease::Linear : Ease::OutQuad;
  s->ease = ease;
  s->overshoot = overshootOrAmplitude;
  s->period = period;
}
void TweenHandle::DoSetDelay(float seconds) const {
  Slot* s = Lookup(*this);
  if (!s || Locked(*s, "SetDelay")) return;
  // NaN fails the first test and infinity the second, so both become 0, as does a negative delay;
  // delayDone is then true at once.
  s->delay = seconds > 0 && std::isfinite(seconds) ? seconds : 0.0f;
  s->elapsedDelay = 0;
  s->delayDone = s->delay <= 0;
}
void TweenHandle::DoSetLoops(int loops, LoopType type) const {
  Slot* s = Lookup(*this);
  if (!s || Locked(*s, "SetLoops")) return;
  // The count is thus -1 or at least 1, which Duration and Elapsed rely on: -5 becomes -1 and 0
  // becomes 1.
  s->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
  s->loopType = type;
}
void TweenHandle::DoSetUpdate(UpdateType type, bool unscaledTime) const {
  if (!Lookup(*this)) return;
  TweenManager::Find()->SetUpdate(*this, type, unscaledTime);
}
void TweenHandle::DoSetTarget(const Object* target) const {
  Slot* s = Lookup(*this);
  if (!s) return;
  s->target.Set(target);
  s->hasTarget = target != nullptr;
  s->targetIsDriven = false;
}
void TweenHandle::DoSetRelative(bool relative) const {
  Slot* s = Lookup(*this);
  if (!s || Locked(*s, "SetRelative")) return;
  s->relative = relative;
}
void TweenHandle::DoSetCallback(CallbackKind kind, TweenCallback&& cb) const {
  Slot* s = Lookup(*this);
  if (!s) return;
  TweenCallback* slot = nullptr;
  uint8_t bit = 0;
  switch (kind) {
    case CallbackKind::Start: slot = &s->onStart, bit = Slot::ON_START; break;
    case CallbackKind::Update: slot = &s->onUpdate, bit = Slot::ON_UPDATE; break;
    case CallbackKind::StepComplete: slot = &s->onStepComplete, bit = Slot::ON_STEP_COMPLETE; break;
    case CallbackKind::Complete: slot = &s->onComplete, bit = Slot::ON_COMPLETE; break;
  }
  // Each kind has its own bit, so a running update callback may still replace the complete
  // callback.
  if (s->running & bit) {
    // Replacing a callback while it runs would destroy it mid-call.
    Debug::LogWarning("[Tween] a callback cannot replace itself while it runs");
    return;
  }
  *slot = std::move(cb);
  // Keeps the mask in step with the stored callbacks; passing an empty one clears its bit and so
  // removes the callback.
  if (*slot) s->callbacks |= bit;
  else s->callbacks &= static_cast<uint8_t>(~bit);
}

Sequence& Sequence::Append(const Tween& t) {
  // The current length is the append position: on a sequence of 1.5 s the tween goes in at 1.5.
  if (Slot* s = Lookup(*this)) TweenManager::Find()->Insert(*this, s->duration, t, false);
  return *this;
}
Sequence& Sequence::Join(const Tween& t) {
  // The final true asks for the previous item's start, so 0.0 is not the place meant.
  if (Lookup(*this)) TweenManager::Find()->Insert(*this, 0.0, t, true);
  return *this;
}
Sequence& Sequence::Insert(float atPosition, const Tween& t) {
  if (Lookup(*this)) TweenManager::Find()->Insert(*this, atPosition, t, false);
  return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
  if (Lookup(*this)) TweenManager::Find()->AppendInterval(*this, seconds);
  return *this;
}
Sequence& Sequence::AppendCallback(TweenCallback cb) {
  // The callback is move-only, hence the move; on an inactive handle it is destroyed on return
  // without having run.
  if (Slot* s = Lookup(*this)) TweenManager::Find()->InsertCallback(*this, s->duration, std::move(cb));
  return *this;
}
Sequence& Sequence::InsertCallback(float atPosition, TweenCallback cb) {
  if (Lookup(*this)) TweenManager::Find()->InsertCallback(*this, atPosition, std::move(cb));
  return *this;
}

}  // namespace engine
