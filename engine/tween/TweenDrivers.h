// How a tween reads and writes its value: one driver per kind of tween (a plain value,
// an Euler rotation, punch/shake offsets, a path, a jump), built in place inside the
// tween's slot. Drivers reach their object through an accessor: a free getter/setter
// pair, or a pair bound to an engine object held by Ref, so a destroyed object stops
// the tween instead of being touched. Internal to engine/tween; shortcut writers use
// the Tweens:: functions instead.
#pragma once
#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine::tween_detail {

// What a driver sees of its tween.
struct TweenState {
  Ease ease = Ease::OutQuad;
  bool relative = false;
  float overshoot = Eases::DEFAULT_OVERSHOOT;
  float period = Eases::DEFAULT_PERIOD;
  // Waypoints of punches, shakes and paths (xyz; w is a segment share or a length).
  std::vector<Vector4> points;

  float Evaluate(float t) const { return Eases::Evaluate(ease, t, overshoot, period); }
};

class Driver {
 public:
  virtual ~Driver() = default;
  // Reads the start value. False: the object is gone.
  virtual bool Startup(TweenState& s) = 0;
  // Puts the value at progress t of the current loop (0..1; yoyo already folded in).
  // False: the object is gone.
  virtual bool Apply(TweenState& s, float t) = 0;
};

// Interpolation that lands exactly on both ends (loops and yoyos end where they
// should, not a rounding error away).
template <class T>
inline T TweenLerp(const T& a, const T& b, float t) {
  if (t == 0.0f) return a;
  if (t == 1.0f) return b;
  return a + (b - a) * t;
}
inline Quaternion TweenLerp(const Quaternion& a, const Quaternion& b, float t) {
  if (t == 0.0f) return a;
  if (t == 1.0f) return b;
  return glm::slerp(a, b, t);
}
template <class T>
inline T TweenAdd(const T& a, const T& b) {
  return a + b;
}
inline Quaternion TweenAdd(const Quaternion& a, const Quaternion& b) { return a * b; }

template <class G, class S>
struct FreeAccess {
  using Ctx = int;
  [[no_unique_address]] G get;
  [[no_unique_address]] S set;
  bool Lock(Ctx&) const { return true; }
  decltype(auto) Get(Ctx) { return get(); }
  template <class V>
  void Set(Ctx, const V& v) {
    set(v);
  }
};

template <class Obj, class G, class S>
struct BoundAccess {
  using Ctx = Obj*;
  Ref<Obj> obj;
  [[no_unique_address]] G get;
  [[no_unique_address]] S set;
  bool Lock(Ctx& o) const {
    o = obj.get();
    return o != nullptr;
  }
  decltype(auto) Get(Ctx o) { return get(*o); }
  template <class V>
  void Set(Ctx o, const V& v) {
    set(*o, v);
  }
};

template <class T, class Acc>
class ValueDriver final : public Driver {
 public:
  ValueDriver(Acc acc, const T& end) : _acc(std::move(acc)), _end(end) {}
  bool Startup(TweenState& s) override {
    typename Acc::Ctx c{};
    if (!_acc.Lock(c)) return false;
    _start = static_cast<T>(_acc.Get(c));
    if (s.relative) _end = TweenAdd(_start, _end);
    return true;
  }
  bool Apply(TweenState& s, float t) override {
    typename Acc::Ctx c{};
    if (!_acc.Lock(c)) return false;
    _acc.Set(c, TweenLerp(_start, _end, s.Evaluate(t)));
    return true;
  }

 private:
  Acc _acc;
  T _end;
  T _start{};
};

// Rotation to Euler angles, interpolated on the angles (so full turns can be counted).
template <class Acc>
class EulerRotateDriver final : public Driver {
 public:
  EulerRotateDriver(Acc acc, const Vector3& endEuler, RotateMode mode)
      : _acc(std::move(acc)), _end(endEuler), _mode(mode) {}
  bool Startup(TweenState& s) override {
    typename Acc::Ctx c{};
    if (!_acc.Lock(c)) return false;
    _start = QuatToEuler(static_cast<Quaternion>(_acc.Get(c)));
    if (s.relative || _mode == RotateMode::FastBeyond360) {
      _change = s.relative ? _end : _end - _start;
    } else {
      for (int i = 0; i < 3; ++i) {
        float e = _end[i];
        if (e > 360.0f) e = std::fmod(e, 360.0f);
        float d = e - _start[i];
        const float a = std::fabs(d);
        if (a > 180.0f) d = d > 0 ? -(360.0f - a) : 360.0f - a;
        _change[i] = d;
      }
    }
    return true;
  }
  bool Apply(TweenState& s, float t) override {
    typename Acc::Ctx c{};
    if (!_acc.Lock(c)) return false;
    _acc.Set(c, EulerToQuat(_start + _change * s.Evaluate(t)));
    return true;
  }

 private:
  Acc _acc;
  Vector3 _end;
  RotateMode _mode;
  Vector3 _start{0, 0, 0};
  Vector3 _change{0, 0, 0};
};

// Punches and shakes: offsets from the start value, one eased segment after another
// (points[i].xyz is the offset reached at the end of segment i, points[i].w its share
// of the duration). The last offset is zero, so the tween ends on its start value.
template <class Acc>
class OffsetsDriver final : public Driver {
 public:
  explicit OffsetsDriver(Acc acc) : _acc(std::move(acc)) {}
  bool Startup(TweenState&) override {
    typename Acc::Ctx c{};
    if (!_acc.Lock(c)) return false;
    _start = static_cast<Vector3>(_acc.Get(c));
    return true;
  }
  bool Apply(TweenState& s, float t) override {
    typename Acc::Ctx c{};
    if (!_acc.Lock(c)) return false;
    const auto& pts = s.points;
    if (pts.empty() || t >= 1.0f) {
      _acc.Set(c, _start);
      return true;
    }
    size_t i = 0;
    float at = 0.0f;
    for (; i + 1 < pts.size(); ++i) {
      if (t < at + pts[i].w) break;
      at += pts[i].w;
    }
    const float w = pts[i].w;
    const float u = w > 0.0f ? std::clamp((t - at) / w, 0.0f, 1.0f) : 1.0f;
    const Vector3 from = i == 0 ? Vector3(0.0f) : Vector3(pts[i - 1]);
    const Vector3 to(pts[i]);
    _acc.Set(c, _start + (u >= 1.0f ? to : from + (to - from) * s.Evaluate(u)));
    return true;
  }

 private:
  Acc _acc;
  Vector3 _start{0, 0, 0};
};

// Through waypoints at an even speed; the start position becomes the first point and
// points[i].w the path length up to point i.
template <class Acc>
class PathDriver final : public Driver {
 public:
  explicit PathDriver(Acc acc) : _acc(std::move(acc)) {}
  bool Startup(TweenState& s) override {
    typename Acc::Ctx c{};
    if (!_acc.Lock(c)) return false;
    const Vector3 p0 = static_cast<Vector3>(_acc.Get(c));
    s.points.insert(s.points.begin(), Vector4(p0, 0.0f));
    for (size_t i = 1; i < s.points.size(); ++i)
      s.points[i].w = s.points[i - 1].w + glm::distance(Vector3(s.points[i - 1]), Vector3(s.points[i]));
    return true;
  }
  bool Apply(TweenState& s, float t) override {
    typename Acc::Ctx c{};
    if (!_acc.Lock(c)) return false;
    const auto& pts = s.points;
    if (pts.empty()) return true;
    const float e = std::clamp(s.Evaluate(t), 0.0f, 1.0f);
    if (e >= 1.0f || pts.size() == 1) {
      _acc.Set(c, Vector3(pts.back()));
      return true;
    }
    const float d = e * pts.back().w;
    auto it = std::lower_bound(pts.begin() + 1, pts.end(), d, [](const Vector4& p, float v) { return p.w < v; });
    if (it == pts.end()) --it;
    const Vector4& a = *(it - 1);
    const Vector4& b = *it;
    const float len = b.w - a.w;
    const float u = len > 0.0f ? (d - a.w) / len : 1.0f;
    _acc.Set(c, Vector3(a) + (Vector3(b) - Vector3(a)) * u);
    return true;
  }

 private:
  Acc _acc;
};

// Jumps: straight toward the end on every axis, with `jumps` arcs of `power` on top
// of the height (each arc eases out up and back down).
template <class Acc>
class JumpDriver final : public Driver {
 public:
  JumpDriver(Acc acc, const Vector3& end, float power, int jumps)
      : _acc(std::move(acc)), _end(end), _power(power), _jumps(jumps < 1 ? 1 : jumps) {}
  bool Startup(TweenState& s) override {
    typename Acc::Ctx c{};
    if (!_acc.Lock(c)) return false;
    _start = static_cast<Vector3>(_acc.Get(c));
    if (s.relative) _end += _start;
    return true;
  }
  bool Apply(TweenState& s, float t) override {
    typename Acc::Ctx c{};
    if (!_acc.Lock(c)) return false;
    if (t >= 1.0f) {
      _acc.Set(c, _end);
      return true;
    }
    const float e = s.Evaluate(t);
    Vector3 p = _start + (_end - _start) * e;
    const float halves = 2.0f * static_cast<float>(_jumps);
    const float h = std::clamp(e, 0.0f, 1.0f) * halves;
    const int k = std::min(static_cast<int>(h), 2 * _jumps - 1);
    float u = h - static_cast<float>(k);
    if (k & 1) u = 1.0f - u;
    p.y = _start.y + _power * Eases::Evaluate(Ease::OutQuad, u) +
          (_end.y - _start.y) * Eases::Evaluate(Ease::OutQuad, e);
    _acc.Set(c, p);
    return true;
  }

 private:
  Acc _acc;
  Vector3 _end;
  float _power;
  int _jumps;
  Vector3 _start{0, 0, 0};
};

}  // namespace engine::tween_detail
