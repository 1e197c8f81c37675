// Tween handles: small values (slot index + serial) that name one running tween or
// sequence of the engine's TweenManager. A handle of a tween that has ended (completed,
// killed, or its target destroyed) is inert: queries answer "not active" and setters
// do nothing, so game code may keep and kill handles freely.
//
// Setters chain and return the handle: DOScale(t, 1.32f, 0.25f).SetLoops(-1, LoopType::Yoyo);
// Settings that shape the timeline (delay, loops, update type, relative) are fixed once
// the tween has started or has been put in a sequence; a late change logs a warning.
#pragma once
#include <cstdint>

#include "engine/tween/Ease.h"
#include "engine/tween/InlineFunction.h"

namespace engine {

class Object;
class Tween;

enum class LoopType : uint8_t {
  Restart,  // every loop runs from the start value to the end value
  Yoyo,     // odd loops run back from the end value to the start value
};

enum class UpdateType : uint8_t {
  Normal,  // once per frame, after routines (scaled or real time)
  Fixed,   // once per fixed step, after FixedUpdate and before the physics step
};

enum class RotateMode : uint8_t {
  Fast,           // the shortest way on each Euler axis (ends above 360 are wrapped)
  FastBeyond360,  // counts full turns: (0, 0, 1080) from rest turns three times
};

enum class ShakeRandomnessMode : uint8_t {
  Full,      // each direction change is random within ±randomness degrees
  Harmonic,  // direction changes stay within 0..randomness degrees: a smoother shake
};

enum class PathType : uint8_t {
  Linear,  // straight segments between the points
};

// Callbacks of a tween; lambdas capturing up to 32 bytes live inside the tween.
using TweenCallback = InlineFunction<void(), 32>;

// The operations every handle has (queries and control).
class TweenHandle {
 public:
  constexpr TweenHandle() = default;
  constexpr TweenHandle(uint32_t index, uint32_t serial) : _index(index), _serial(serial) {}

  // Alive: created and not yet completed, killed or silenced by a lost target.
  bool IsActive() const;
  explicit operator bool() const { return IsActive(); }
  // Active and not paused.
  bool IsPlaying() const;
  bool IsSequenced() const;
  // Seconds of one loop or, with includeLoops, of all of them (infinite loops: -1).
  float Duration(bool includeLoops = true) const;
  // Seconds played, of this loop or, with includeLoops, of all of them (delay excluded).
  float Elapsed(bool includeLoops = true) const;
  // Elapsed as a share of Duration, 0..1.
  float ElapsedPercentage(bool includeLoops = true) const;
  int CompletedLoops() const;

  // Ends the tween. With `complete`, it first jumps to its end values and runs its
  // completion callback (infinite loops have no end: they are only killed). A killed
  // tween never calls back again. Killing a tween inside a sequence silences it; the
  // sequence keeps its timeline.
  void Kill(bool complete = false) const;
  // Jumps to the end values, runs the completion callbacks, ends. Not for infinite
  // loops, nor for tweens inside a sequence (complete the sequence instead).
  void Complete() const;
  void Pause() const;
  void Play() const;

  uint32_t index() const { return _index; }
  uint32_t serial() const { return _serial; }
  bool operator==(const TweenHandle& o) const { return _index == o._index && _serial == o._serial; }

 protected:
  void DoSetEase(Ease ease, float overshootOrAmplitude, float period) const;
  void DoSetDelay(float seconds) const;
  void DoSetLoops(int loops, LoopType type) const;
  void DoSetUpdate(UpdateType type, bool unscaledTime) const;
  void DoSetTarget(const Object* target) const;
  void DoSetRelative(bool relative) const;
  enum class CallbackKind : uint8_t { Start, Update, StepComplete, Complete };
  void DoSetCallback(CallbackKind kind, TweenCallback&& cb) const;

  uint32_t _index = 0;
  uint32_t _serial = 0;  // 0: no tween
};

template <class Self>
class TweenSetters : public TweenHandle {
 public:
  using TweenHandle::TweenHandle;

  // Ease of the tween (default OutQuad; sequences: Linear, applied to their timeline);
  // the elastic period is a fraction of the duration, not seconds.
  Self& SetEase(Ease ease, float overshootOrAmplitude = Eases::DEFAULT_OVERSHOOT,
                float period = Eases::DEFAULT_PERIOD) {
    DoSetEase(ease, overshootOrAmplitude, period);
    return Me();
  }
  // Seconds before the tween starts; its start values are read when the delay ends.
  Self& SetDelay(float seconds) {
    DoSetDelay(seconds);
    return Me();
  }
  // loops -1: forever. 0 counts as 1.
  Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
    DoSetLoops(loops, type);
    return Me();
  }
  // Real time (unscaled: runs on while the time scale is 0) or game time.
  Self& SetUpdate(bool unscaledTime) {
    DoSetUpdate(UpdateType::Normal, unscaledTime);
    return Me();
  }
  Self& SetUpdate(UpdateType type, bool unscaledTime = false) {
    DoSetUpdate(type, unscaledTime);
    return Me();
  }
  // The object the tween belongs to, for Tweens::Kill(target) and for ending the
  // tween silently when the object is destroyed. Shortcuts set it to what they animate.
  Self& SetTarget(const Object* target) {
    DoSetTarget(target);
    return Me();
  }
  // End values count from the start values.
  Self& SetRelative(bool relative = true) {
    DoSetRelative(relative);
    return Me();
  }
  Self& OnStart(TweenCallback cb) {
    DoSetCallback(CallbackKind::Start, std::move(cb));
    return Me();
  }
  // After every step that changed the value.
  Self& OnUpdate(TweenCallback cb) {
    DoSetCallback(CallbackKind::Update, std::move(cb));
    return Me();
  }
  // At the end of every loop.
  Self& OnStepComplete(TweenCallback cb) {
    DoSetCallback(CallbackKind::StepComplete, std::move(cb));
    return Me();
  }
  // In the tween update of the frame in which the tween reaches its end.
  Self& OnComplete(TweenCallback cb) {
    DoSetCallback(CallbackKind::Complete, std::move(cb));
    return Me();
  }

 private:
  Self& Me() { return static_cast<Self&>(*this); }
};

class Tween : public TweenSetters<Tween> {
 public:
  using TweenSetters<Tween>::TweenSetters;
  Tween() = default;
  Tween(const TweenHandle& h) : TweenSetters<Tween>(h.index(), h.serial()) {}  // NOLINT: a sequence is a tween
};

// A timeline of tweens and callbacks. Items are placed as they are added:
// Append at the current end, Join at the start of the previously added item
// (tween, callback or interval), Insert at a given time. Items can be added until
// the sequence starts (its first update). Tweens put in a sequence belong to it: the
// sequence drives them, infinite loops become one loop, and a start delay moves the
// tween's place on the timeline.
class Sequence : public TweenSetters<Sequence> {
 public:
  using TweenSetters<Sequence>::TweenSetters;
  Sequence() = default;

  Sequence& Append(const Tween& t);
  Sequence& Join(const Tween& t);
  // At `atPosition` seconds into the sequence.
  Sequence& Insert(float atPosition, const Tween& t);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(TweenCallback cb);
  // At `atPosition` seconds into the sequence.
  Sequence& InsertCallback(float atPosition, TweenCallback cb);
};

}  // namespace engine
