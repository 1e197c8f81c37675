// The tween library's entry points: value tweens through a getter and a setter,
// punches, shakes, paths, jumps, sequences, and kills by target. The DO* shortcuts
// of each animated type are one-liners on top of these (transform ones in
// TransformTweens.h). Adding a shortcut for another type, in that type's folder:
//
//   // engine/ui: an image's fill amount
//   inline Tween DOFillAmount(Image* i, float to, float d) {
//     return Tweens::To(i, [](Image& x) { return x.fillAmount; }, [](Image& x, float v) { x.SetFillAmount(v); }, to, d);
//   }
//   // engine/physics: rigid-body moves update in the fixed step and move the body
//   // with a physics-aware move, not a teleport
//   inline Tween DOMove(Rigidbody* rb, const Vector3& to, float d) {
//     return Tweens::To(rb, [](Rigidbody& b) { return b.position(); },
//                       [](Rigidbody& b, const Vector3& p) { b.MovePosition(p); }, to, d)
//         .SetUpdate(UpdateType::Fixed);
//   }
//
// Bound forms take the object and capture-free lambdas that receive it: the tween
// holds the object by Ref, never calls a lambda once it is destroyed, and ends
// silently instead; the object is also the tween's target for Tweens::Kill. Value
// types: float, Vector2/3/4, Color, Quaternion (slerp), or anything with + - and * float.
#pragma once
#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>

#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

namespace engine::Tweens {

namespace detail {
template <class G, class... A>
using ValueOf = std::decay_t<std::invoke_result_t<G&, A...>>;
void LogMissingTarget();
void LogEmptyPath();
void BuildPunch(std::vector<Vector4>& out, const Vector3& punch, float duration, int vibrato, float elasticity);
void BuildShake(std::vector<Vector4>& out, float duration, float strength, int vibrato, float randomness, bool fadeOut,
                ShakeRandomnessMode mode);
size_t SegmentCount(int vibrato, float duration);
}  // namespace detail

// A value through a free getter/setter pair over `duration` seconds (no target unless
// SetTarget names one).
template <class G, class S>
Tween To(G getter, S setter, const detail::ValueOf<G>& end, float duration) {
  using T = detail::ValueOf<G>;
  using Acc = tween_detail::FreeAccess<G, S>;
  TweenManager* m = tween_detail::ManagerForNewTween();
  if (!m) return {};
  return m->Create<tween_detail::ValueDriver<T, Acc>>(duration, nullptr, Acc{std::move(getter), std::move(setter)}, end);
}

// A value of `target` through getter(Obj&) and setter(Obj&, value), over `duration` seconds.
template <class Obj, class G, class S>
  requires std::is_base_of_v<Object, Obj>
Tween To(Obj* target, G getter, S setter, const detail::ValueOf<G, Obj&>& end, float duration) {
  if (!target) {
    detail::LogMissingTarget();
    return {};
  }
  using T = detail::ValueOf<G, Obj&>;
  using Acc = tween_detail::BoundAccess<Obj, G, S>;
  TweenManager* m = tween_detail::ManagerForNewTween();
  if (!m) return {};
  return m->Create<tween_detail::ValueDriver<T, Acc>>(duration, target,
                                                      Acc{Ref<Obj>(target), std::move(getter), std::move(setter)}, end);
}

// A value running from `from` to `to` over `duration` seconds; onVirtualUpdate(value)
// gets each step's value.
template <class F>
Tween Float(float from, float to, float duration, F onVirtualUpdate) {
  return To([from] { return from; }, std::move(onVirtualUpdate), to, duration);
}

// A rotation (getter/setter of a Quaternion) to Euler angles in degrees, over `duration` seconds.
template <class Obj, class G, class S>
Tween Rotate(Obj* target, G getter, S setter, const Vector3& endEuler, float duration, RotateMode mode = RotateMode::Fast) {
  if (!target) {
    detail::LogMissingTarget();
    return {};
  }
  using Acc = tween_detail::BoundAccess<Obj, G, S>;
  TweenManager* m = tween_detail::ManagerForNewTween();
  if (!m) return {};
  return m->Create<tween_detail::EulerRotateDriver<Acc>>(
      duration, target, Acc{Ref<Obj>(target), std::move(getter), std::move(setter)}, endEuler, mode);
}

namespace detail {
// A Vector3 tween through offsets from its start value, which `build` writes into
// the tween's max(2, vibrato × duration) points.
template <class Obj, class G, class S, class Build>
Tween OffsetsTween(Obj* target, G getter, S setter, float duration, int vibrato, Build build) {
  if (!target) {
    LogMissingTarget();
    return {};
  }
  using Access = tween_detail::BoundAccess<Obj, G, S>;
  TweenManager* m = tween_detail::ManagerForNewTween();
  if (!m) return {};
  Tween t = m->Create<tween_detail::OffsetsDriver<Access>>(duration, target,
                                                          Access{Ref<Obj>(target), std::move(getter), std::move(setter)});
  build(*m->Points(t, SegmentCount(vibrato, duration)));
  return t;
}
}  // namespace detail

// A punch of a Vector3 value toward `punch` (the value's own unit) and back over
// `duration` seconds: max(2, vibrato × duration) segments of decaying swings (vibrato
// is swings per second; elasticity 1 swings as far to the opposite side, 0 not at
// all), each eased by the tween's ease. Ends exactly on the start value.
template <class Obj, class G, class S>
Tween Punch(Obj* target, G getter, S setter, const Vector3& punch, float duration, int vibrato = 10,
            float elasticity = 1.0f) {
  return detail::OffsetsTween(target, std::move(getter), std::move(setter), duration, vibrato, [&](auto& points) {
    detail::BuildPunch(points, punch, duration, vibrato, elasticity);
  });
}

// A shake of a Vector3 value over `duration` seconds: max(2, vibrato × duration)
// random offsets (vibrato per second) of up to `strength` (the value's own unit), each
// turning by up to `randomness` degrees from the opposite of the last, shrinking (and
// slowing) toward the end with fadeOut. Directions come from engine::Random, so seeded
// runs repeat. Ends exactly on the start value.
template <class Obj, class G, class S>
Tween Shake(Obj* target, G getter, S setter, float duration, float strength = 1.0f, int vibrato = 10,
            float randomness = 90.0f, bool fadeOut = true, ShakeRandomnessMode mode = ShakeRandomnessMode::Full) {
  return detail::OffsetsTween(target, std::move(getter), std::move(setter), duration, vibrato, [&](auto& points) {
    detail::BuildShake(points, duration, strength, vibrato, randomness, fadeOut, mode);
  });
}

// Along waypoints (the start position comes first) at an even speed over the whole
// path in `duration` seconds; the ease shapes the progress along it. Motion is free in
// all three axes.
// `resolution` is the sampling of curved path types; straight segments need none.
template <class Obj, class G, class S>
Tween Path(Obj* target, G getter, S setter, std::span<const Vector3> points, float duration,
           PathType type = PathType::Linear, int resolution = 10) {
  (void)type;
  (void)resolution;
  if (!target) {
    detail::LogMissingTarget();
    return {};
  }
  if (points.empty()) detail::LogEmptyPath();  // still a tween: it holds its place and completes
  using Acc = tween_detail::PathDriver<tween_detail::BoundAccess<Obj, G, S>>;
  TweenManager* m = tween_detail::ManagerForNewTween();
  if (!m) return {};
  Tween t = m->Create<Acc>(duration, target,
                          tween_detail::BoundAccess<Obj, G, S>{Ref<Obj>(target), std::move(getter), std::move(setter)});
  auto* pts = m->Points(t, points.size() + 1);
  for (const Vector3& p : points) pts->emplace_back(p, 0.0f);
  return t;
}

// To `end` in `jumps` arcs of `power` height (the value's own unit) over `duration`
// seconds; the ease runs over the whole jump.
template <class Obj, class G, class S>
Tween Jump(Obj* target, G getter, S setter, const Vector3& end, float power, int jumps, float duration) {
  if (!target) {
    detail::LogMissingTarget();
    return {};
  }
  using Acc = tween_detail::BoundAccess<Obj, G, S>;
  TweenManager* m = tween_detail::ManagerForNewTween();
  if (!m) return {};
  return m->Create<tween_detail::JumpDriver<Acc>>(
      duration, target, Acc{Ref<Obj>(target), std::move(getter), std::move(setter)}, end, power, jumps);
}

// An empty sequence (ease Linear), to fill with Append, Join, Insert and callbacks.
inline engine::Sequence Sequence() {
  TweenManager* m = tween_detail::ManagerForNewTween();
  return m ? m->CreateSequence() : engine::Sequence();
}

// Ends every tween and sequence whose target is `target` (with `complete`, each
// first jumps to its end and runs its completion callback). Tweens of the target
// inside another sequence are silenced. Returns how many were ended.
inline int Kill(const Object* target, bool complete = false) {
  TweenManager* m = TweenManager::Find();
  return m ? m->KillTarget(target, complete) : 0;
}
// Completes every (finite) tween of `target`.
inline int Complete(const Object* target) {
  TweenManager* m = TweenManager::Find();
  return m ? m->CompleteTarget(target) : 0;
}
inline int KillAll(bool complete = false) {
  TweenManager* m = TweenManager::Find();
  return m ? m->KillAll(complete) : 0;
}
inline bool IsTweening(const Object* target) {
  TweenManager* m = TweenManager::Find();
  return m && m->IsTweening(target);
}
inline int ActiveCount() {
  TweenManager* m = TweenManager::Find();
  return m ? m->ActiveCount() : 0;
}

}  // namespace engine::Tweens
