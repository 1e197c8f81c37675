/*
 * Checks engine::Eases::Evaluate against formulas computed separately in double. CASES pairs each
 * tested ease with its formula, and the first test samples every pair at five times within a small
 * tolerance. The second test covers what the table leaves out: custom overshoot and period, times
 * outside 0 to 1, and NaN.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/tween/Ease.h"

using engine::Ease;

namespace {

// The closed forms, written out independently of the library (in double).
constexpr double PI = 3.14159265358979323846;
// Four parabolas that meet at height 1; 7.5625 is 2.75 squared. At t = 1/2.75 the first gives
// 7.5625 / 7.5625 = 1 and the second gives 0.25 + 0.75 = 1, so the curve has no jump there. The
// later low points are 0.75, 0.9375 and 0.984375.
double Bounce(double t) {
  if (t < 1 / 2.75) return 7.5625 * t * t;
  if (t < 2 / 2.75) return 7.5625 * (t - 1.5 / 2.75) * (t - 1.5 / 2.75) + 0.75;
  if (t < 2.5 / 2.75) return 7.5625 * (t - 2.25 / 2.75) * (t - 2.25 / 2.75) + 0.9375;
  return 7.5625 * (t - 2.625 / 2.75) * (t - 2.625 / 2.75) + 0.984375;
}
// Serves both as the overshoot of the back curves and as the elastic amplitude. It must be at
// least 1, or asin(1 / S) below has no real value.
constexpr double S = 1.70158;
// Elastic with amplitude 1.70158 and the default period: shift = p / 2pi * asin(1 / a).
double ElasticOut(double t, double p) {
  // The shift makes the curve start at 0: at t = 0 the sine is -1 / S, so the result is -1 + 1. At
  // t = 1 a remainder is left, about 1.0017 for p = 0.3, so the table handles the end points
  // separately.
  const double s = p / (2 * PI) * std::asin(1 / S);
  return S * std::pow(2, -10 * t) * std::sin((t - s) * 2 * PI / p) + 1;
}
double ElasticIn(double t, double p) {
  const double s = p / (2 * PI) * std::asin(1 / S);
  return -(S * std::pow(2, 10 * (t - 1)) * std::sin((t - 1 - s) * 2 * PI / p));
}

struct Case {
  Ease ease;
  std::function<double(double)> f;
};

// Each row carries its own ease, so the order of rows is free. The in-out formulas switch at t =
// 0.5, where both halves have to give 0.5.
const Case CASES[] = {
    {Ease::Linear, [](double t) { return t; }},
    {Ease::InSine, [](double t) { return 1 - std::cos(t * PI / 2); }},
    {Ease::OutSine, [](double t) { return std::sin(t * PI / 2); }},
    {Ease::InOutSine, [](double t) { return (1 - std::cos(PI * t)) / 2; }},
    {Ease::InQuad, [](double t) { return t * t; }},
    {Ease::OutQuad, [](double t) { return 1 - (1 - t) * (1 - t); }},
    {Ease::InOutQuad, [](double t) { return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2; }},
    {Ease::InCubic, [](double t) { return t * t * t; }},
    {Ease::OutCubic, [](double t) { return 1 - std::pow(1 - t, 3); }},
    {Ease::InOutCubic, [](double t) { return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2; }},
    {Ease::InQuart, [](double t) { return std::pow(t, 4); }},
    {Ease::OutQuart, [](double t) { return 1 - std::pow(1 - t, 4); }},
    {Ease::InOutQuart, [](double t) { return t < 0.5 ? 8 * std::pow(t, 4) : 1 - std::pow(-2 * t + 2, 4) / 2; }},
    {Ease::InQuint, [](double t) { return std::pow(t, 5); }},
    {Ease::OutQuint, [](double t) { return 1 - std::pow(1 - t, 5); }},
    {Ease::InOutQuint, [](double t) { return t < 0.5 ? 16 * std::pow(t, 5) : 1 - std::pow(-2 * t + 2, 5) / 2; }},
    {Ease::InExpo, [](double t) { return t == 0 ? 0 : std::pow(2, 10 * t - 10); }},
    {Ease::OutExpo, [](double t) { return t == 1 ? 1 : 1 - std::pow(2, -10 * t); }},
    {Ease::InOutExpo,
     [](double t) {
       // Without this the formula would give 2^-10 / 2, about 0.0005, at t = 0, far outside the
       // test's tolerance.
       if (t == 0 || t == 1) return t;
       return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
     }},
    {Ease::InCirc, [](double t) { return 1 - std::sqrt(1 - t * t); }},
    {Ease::OutCirc, [](double t) { return std::sqrt(1 - (t - 1) * (t - 1)); }},
    {Ease::InOutCirc,
     [](double t) {
       return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2)) + 1) / 2;
     }},
    {Ease::InElastic, [](double t) { return t == 0 || t == 1 ? t : ElasticIn(t, 0.3); }},
    {Ease::OutElastic, [](double t) { return t == 0 || t == 1 ? t : ElasticOut(t, 0.3); }},
    {Ease::InOutElastic,
     [](double t) {
       if (t == 0 || t == 1) return t;
       // Each half is a whole elastic curve squeezed to half time and half height, with the longer
       // period 0.45. At t = 0.5 the second half gives (1 + 0) / 2.
       return t < 0.5 ? ElasticIn(2 * t, 0.45) / 2 : (1 + ElasticOut(2 * t - 1, 0.45)) / 2;
     }},
    {Ease::InBack, [](double t) { return (S + 1) * t * t * t - S * t * t; }},
    {Ease::OutBack, [](double t) { return 1 + (S + 1) * std::pow(t - 1, 3) + S * std::pow(t - 1, 2); }},
    {Ease::InOutBack,
     [](double t) {
       // The in-out form widens the overshoot to about 2.595. At t = 0.25 that gives 0.25 * (3.595
       // * 0.5 - 2.595) / 2, about -0.0997, a swing below the start.
       const double c = S * 1.525;
       return t < 0.5 ? (std::pow(2 * t, 2) * ((c + 1) * 2 * t - c)) / 2
                      : (std::pow(2 * t - 2, 2) * ((c + 1) * (t * 2 - 2) + c) + 2) / 2;
     }},
    {Ease::InBounce, [](double t) { return 1 - Bounce(1 - t); }},
    {Ease::OutBounce, [](double t) { return Bounce(t); }},
    {Ease::InOutBounce, [](double t) { return t < 0.5 ? (1 - Bounce(1 - 2 * t)) / 2 : (1 + Bounce(2 * t - 1)) / 2; }},
};

TEST(Ease, EveryCurveMatchesItsClosedForm) {
  // Ties the row count to the enum: a new ease placed before Count stops the build until it gets a
  // row.
  static_assert(sizeof(CASES) / sizeof(CASES[0]) == static_cast<size_t>(Ease::Count) - 1, "one case per ease");
  for (const Case& c : CASES) {
    // These times are exact in float, so the cast below adds no error of its own.
    for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
      SCOPED_TRACE(std::string(engine::Eases::Name(c.ease)) + " at " + std::to_string(t));
      EXPECT_NEAR(engine::Eases::Evaluate(c.ease, static_cast<float>(t)), c.f(t), 2e-5);
    }
  }
}

TEST(Ease, ParametersAndOutOfRangeTimes) {
  // A bigger overshoot swings further back; the curve still ends on 1.
  EXPECT_LT(engine::Eases::Evaluate(Ease::InBack, 0.3f, 3.0f), engine::Eases::Evaluate(Ease::InBack, 0.3f));
  // Compared exactly, without a tolerance, so that a finished tween lands on its end value.
  EXPECT_EQ(engine::Eases::Evaluate(Ease::OutBack, 1.0f, 3.0f), 1.0f);
  // A longer elastic period gives fewer wiggles: different value, same ends.
  EXPECT_NE(engine::Eases::Evaluate(Ease::OutElastic, 0.4f, 1.0f, 0.6f), engine::Eases::Evaluate(Ease::OutElastic, 0.4f));
  for (Ease e : {Ease::OutQuad, Ease::InOutElastic, Ease::InOutBounce}) {
    EXPECT_EQ(engine::Eases::Evaluate(e, -0.5f), 0.0f);
    EXPECT_EQ(engine::Eases::Evaluate(e, 1.5f), 1.0f);
    // NaN fails both t < 0 and t > 1, so a plain range check would let it through; the result must
    // still be 0.
    EXPECT_EQ(engine::Eases::Evaluate(e, std::nanf("")), 0.0f);
  }
}

}  // namespace
