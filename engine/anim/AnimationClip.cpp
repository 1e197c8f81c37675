/*
 * Turns keyframes into values over time and prepares loaded clips for it. Validate sorts the keys
 * and has to run before Evaluate, whose forward scan relies on their order. The clip's duration is
 * what the animator wraps or clamps its time to.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/resources/BoundedReader.h"

namespace engine {

PR_REGISTER(AnimationClip)

Vector3 AnimationCurve::Evaluate(float t) const {
  if (keys.empty()) return {0, 0, 0};
  if (t <= keys.front().time) return keys.front().value;
  // Past this line t lies between the first and last key, so at least two keys exist and keys[i -
  // 1] is valid.
  if (t >= keys.back().time) return keys.back().value;
  // Few keys per curve: a linear scan beats a search.
  size_t i = 1;
  while (i < keys.size() && keys[i].time < t) ++i;
  const Keyframe& a = keys[i - 1];
  const Keyframe& b = keys[i];
  const float span = b.time - a.time;
  if (span <= 1e-9f) return b.value;
  const float u = (t - a.time) / span;
  switch (interpolation) {
    case CurveInterpolation::Constant: return a.value;
    case CurveInterpolation::Linear: return a.value + (b.value - a.value) * u;
    case CurveInterpolation::Smooth: {
      // Hermite with tangents from the neighbours (flat at the ends), per unit time.
      auto tangent = [&](size_t k) -> Vector3 {
        if (k == 0 || k + 1 >= keys.size()) return {0, 0, 0};
        const float dt = keys[k + 1].time - keys[k - 1].time;
        return dt > 1e-9f ? (keys[k + 1].value - keys[k - 1].value) / dt : Vector3(0, 0, 0);
      };
      // Tangents are slopes per second but u runs 0 to 1, so they are scaled by the span: slope 4
      // over 0.5 s becomes 2.
      const Vector3 m0 = tangent(i - 1) * span, m1 = tangent(i) * span;
      const float u2 = u * u, u3 = u2 * u;
      return a.value * (2 * u3 - 3 * u2 + 1) + m0 * (u3 - 2 * u2 + u) + b.value * (-2 * u3 + 3 * u2) + m1 * (u3 - u2);
    }
  }
  return a.value;
}

float AnimationClip::duration() const {
  // A positive length wins over the keys, even if some lie beyond it.
  if (length > 0) return length;
  float d = 0;
  for (const auto& c : curves)
    if (!c.keys.empty()) d = std::max(d, c.keys.back().time);
  return d;
}

bool AnimationClip::Validate(std::string_view what) {
  for (auto& c : curves) {
    // Stable, so keys sharing a time keep their file order.
    std::stable_sort(c.keys.begin(), c.keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    if (c.keys.empty()) {
      Debug::LogWarning("[Anim] " + std::string(what) + ": curve of \"" + ShowText(c.path) + "\" has no keys");
    }
  }
  if (length < 0) {
    Debug::LogError("[Anim] " + std::string(what) + ": negative length");
    return false;
  }
  return true;
}

}  // namespace engine
