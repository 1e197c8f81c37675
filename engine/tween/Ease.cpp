/*
 * Maps a normalised time to an eased value, one formula per curve. Evaluate settles both ends
 * before its switch, so the formulas see t strictly between 0 and 1. The bounce curves are all
 * built from OutBounce, and the elastic ones take their phase from ElasticShift. No state is kept,
 * so a result depends on the arguments alone. Name looks up its text in a table laid out in enum
 * order.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace engine::Eases {

namespace {
constexpr float PI = 3.14159265358979323846f;
constexpr float HALF_PI = PI * 0.5f;
constexpr float TWO_PI = PI * 2.0f;

// Four parabolas of equal steepness that meet at the value 1. As n = d * d, the first reaches 1 at
// t = 1/d; the others dip to 0.75, 0.9375 and 0.984375 over ever shorter spans. Changing n or d
// alone would open jumps at the joins.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// The elastic phase shift for an amplitude a and period p (both of a unit duration).
float ElasticShift(float& a, float p) {
  // asin needs an argument of at most 1, so a smaller amplitude is raised to 1, in the caller's
  // variable too. asin(1) would give the same quarter period.
  if (a < 1.0f) {
    a = 1.0f;
    return p / 4.0f;
  }
  return p / TWO_PI * std::asin(1.0f / a);
}
}  // namespace

float Evaluate(Ease ease, float t, float s, float period) {
  // Some formulas only come near their ends: InExpo at t = 0 would give 2^-10, about 0.001,
  // instead of 0.
  if (!(t > 0.0f)) return 0.0f;  // also catches NaN
  if (t >= 1.0f) return 1.0f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * HALF_PI);
    case Ease::OutSine: return std::sin(t * HALF_PI);
    case Ease::InOutSine: return -0.5f * (std::cos(PI * t) - 1.0f);
    case Ease::InQuad: return t * t;
    // Both markers share the OutQuad formula, so an unresolved default still eases.
    case Ease::Unset:
    case Ease::Count:
    case Ease::OutQuad: return t * (2.0f - t);
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: { const float u = t - 1.0f; return u * u * u + 1.0f; }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4.0f * t * t * t;
      const float u = 2.0f * t - 2.0f;
      return 0.5f * u * u * u + 1.0f;
    }
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: { const float u = t - 1.0f; return 1.0f - u * u * u * u; }
    case Ease::InOutQuart: {
      if (t < 0.5f) return 8.0f * t * t * t * t;
      const float u = t - 1.0f;
      return 1.0f - 8.0f * u * u * u * u;
    }
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: { const float u = t - 1.0f; return u * u * u * u * u + 1.0f; }
    case Ease::InOutQuint: {
      if (t < 0.5f) return 16.0f * t * t * t * t * t;
      const float u = 2.0f * t - 2.0f;
      return 0.5f * u * u * u * u * u + 1.0f;
    }
    case Ease::InExpo: return std::pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::OutExpo: return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
      if (t < 0.5f) return 0.5f * std::pow(2.0f, 20.0f * t - 10.0f);
      return 0.5f * (2.0f - std::pow(2.0f, -20.0f * t + 10.0f));
    case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc: { const float u = t - 1.0f; return std::sqrt(1.0f - u * u); }
    case Ease::InOutCirc: {
      if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t));
      const float u = 2.0f * t - 2.0f;
      return 0.5f * (std::sqrt(1.0f - u * u) + 1.0f);
    }
    case Ease::InElastic: {
      const float p = period > 0.0f ? period : 0.3f;
      // A copy, because ElasticShift may raise it. The shift makes the sine -1/a at u = 0, so the
      // curve arrives at 1 for large and small amplitudes alike.
      float a = s;
      const float shift = ElasticShift(a, p);
      const float u = t - 1.0f;
      return -(a * std::pow(2.0f, 10.0f * u) * std::sin((u - shift) * TWO_PI / p));
    }
    case Ease::OutElastic: {
      const float p = period > 0.0f ? period : 0.3f;
      float a = s;
      const float shift = ElasticShift(a, p);
      return a * std::pow(2.0f, -10.0f * t) * std::sin((t - shift) * TWO_PI / p) + 1.0f;
    }
    case Ease::InOutElastic: {
      const float p = period > 0.0f ? period : 0.45f;
      float a = s;
      const float shift = ElasticShift(a, p);
      const float u = 2.0f * t - 1.0f;
      if (u < 0.0f) return -0.5f * (a * std::pow(2.0f, 10.0f * u) * std::sin((u - shift) * TWO_PI / p));
      return a * std::pow(2.0f, -10.0f * u) * std::sin((u - shift) * TWO_PI / p) * 0.5f + 1.0f;
    }
    case Ease::InBack: return t * t * ((s + 1.0f) * t - s);
    case Ease::OutBack: { const float u = t - 1.0f; return u * u * ((s + 1.0f) * u + s) + 1.0f; }
    case Ease::InOutBack: {
      // Each half is drawn at half height, which would shrink the swing. The larger factor makes
      // up for it: with s = 1.70158 the dip is about 0.2 before halving and 0.1 after, as in
      // InBack.
      const float k = s * 1.525f;
      float u = 2.0f * t;
      if (u < 1.0f) return 0.5f * (u * u * ((k + 1.0f) * u - k));
      u -= 2.0f;
      return 0.5f * (u * u * ((k + 1.0f) * u + k) + 2.0f);
    }
    case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce:
      if (t < 0.5f) return 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t));
      return 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
  }
  // Reached only by a value outside the enum, which then runs linearly.
  return t;
}

const char* Name(Ease ease) {
  static const char* const names[] = {
      "Unset",      "Linear",     "InSine",       "OutSine",   "InOutSine",  "InQuad",     "OutQuad",
      "InOutQuad",  "InCubic",    "OutCubic",     "InOutCubic", "InQuart",   "OutQuart",   "InOutQuart",
      "InQuint",    "OutQuint",   "InOutQuint",   "InExpo",    "OutExpo",    "InOutExpo",  "InCirc",
      "OutCirc",    "InOutCirc",  "InElastic",    "OutElastic", "InOutElastic", "InBack",  "OutBack",
      "InOutBack",  "InBounce",   "OutBounce",    "InOutBounce"};
  // Count equals the table length, so it and anything above give "?". A new enumerator needs its
  // name at the same position.
  const auto i = static_cast<unsigned>(ease);
  return i < sizeof(names) / sizeof(names[0]) ? names[i] : "?";
}

}  // namespace engine::Eases
