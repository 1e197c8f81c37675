// The tween tests' fixture: an engine, and frames of 10 ms so that times add up
// without 1/60 rounding.
#pragma once
#include "support/EngineFixture.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"

namespace phonerun_test {

class TweenTest : public EngineTest {
 protected:
  static constexpr float DT = 0.01f;
  engine::Transform* NewTransform(const char* name = "T") { return Make(name)->transform(); }
  // Steps whole 10 ms frames covering `seconds`.
  void Run(float seconds) { StepSeconds(seconds, DT); }
};

inline void ExpectVec(const engine::Vector3& a, const engine::Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace phonerun_test
