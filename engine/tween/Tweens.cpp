/*
 * Works out the offset lists behind punches and shakes, plus the warnings for tweens that have
 * nothing to act on. Both builders append one Vector4 per segment: xyz is the offset from the
 * start value and w is the segment's share of the duration. The last offset stays zero, which
 * brings the value back to where it started.
 */
#include "engine/tween/Tweens.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace engine::Tweens::detail {

void LogMissingTarget() { Debug::LogWarning("[Tween] asked to animate a missing object: no tween made"); }
void LogEmptyPath() { Debug::LogWarning("[Tween] a path tween was given no waypoints: the object stays where it is"); }

size_t SegmentCount(int vibrato, float duration) {
  // The cap is applied while the value is still a float, because converting an out-of-range float
  // to int is undefined. 10 per second over 0.5 s gives 5; over 0.15 s, 1.5 truncates to 1 and is
  // raised to 2, leaving one swing and the return.
  const float v = static_cast<float>(vibrato) * duration;
  const int n = v > 100000.0f ? 100000 : static_cast<int>(v);
  return static_cast<size_t>(n < 2 ? 2 : n);
}

namespace {
// Segment i of n lasts (i + 1) shares of n(n+1)/2: the swings slow down as they fade.
float GrowingShare(size_t i, size_t n) {
  return static_cast<float>(i + 1) / (static_cast<float>(n) * static_cast<float>(n + 1) * 0.5f);
}
Vector3 ClampMagnitude(const Vector3& v, float max) {
  const float len = glm::length(v);
  return len > max && len > 0.0f ? v * (max / len) : v;
}
}  // namespace

void BuildPunch(std::vector<Vector4>& out, const Vector3& punch, float duration, int vibrato, float elasticity) {
  elasticity = std::clamp(elasticity, 0.0f, 1.0f);
  const size_t n = SegmentCount(vibrato, duration);
  float strength = glm::length(punch);
  const float decay = strength / static_cast<float>(n);
  // With a punch of length 1, elasticity 1 and n = 5, the signed lengths run 1, -0.8, 0.6, -0.4,
  // 0.
  for (size_t i = 0; i < n; ++i) {
    Vector3 p(0.0f);
    if (i + 1 < n) {
      if (i == 0) p = punch;
      else if (i % 2 != 0) p = -ClampMagnitude(punch, strength * elasticity);
      else p = ClampMagnitude(punch, strength);
      strength -= decay;
    }
    out.emplace_back(p, GrowingShare(i, n));
  }
}

void BuildShake(std::vector<Vector4>& out, float duration, float strength, int vibrato, float randomness, bool fadeOut,
                ShakeRandomnessMode mode) {
  const size_t n = SegmentCount(vibrato, duration);
  float magnitude = strength;
  const float decay = magnitude / static_cast<float>(n);
  const bool harmonic = mode == ShakeRandomnessMode::Harmonic;
  float angle = Random::Range(0.0f, 360.0f);
  for (size_t i = 0; i < n; ++i) {
    Vector3 p(0.0f);
    if (i + 1 < n) {
      // Half a turn plus jitter throws each offset to roughly the opposite side of the last;
      // harmonic mode draws the jitter from one side only.
      if (i > 0) angle = angle - 180.0f + (harmonic ? Random::Range(0.0f, randomness) : Random::Range(-randomness, randomness));
      const float turn = harmonic ? Random::Range(0.0f, randomness) : Random::Range(-randomness, randomness);
      const float rad = angle * Mathf::Deg2Rad;
      const Vector3 inPlane(magnitude * std::cos(rad), magnitude * std::sin(rad), 0.0f);
      p = glm::angleAxis(turn * Mathf::Deg2Rad, Vec3::up) * inPlane;
      if (fadeOut) magnitude -= decay;
    }
    out.emplace_back(p, fadeOut ? GrowingShare(i, n) : 1.0f / static_cast<float>(n));
  }
}

}  // namespace engine::Tweens::detail
