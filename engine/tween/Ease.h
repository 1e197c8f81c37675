// Ease curves of the tween library: the standard (Penner) set, evaluated on a
// normalised time t in 0..1. Tweens name one; when a call names none it gets
// OutQuad, sequences get Linear.
#pragma once
#include <cstdint>

namespace engine {

enum class Ease : uint8_t {
  Unset,  // "the library's default": OutQuad for tweens, Linear for sequences
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
  Count
};

namespace Eases {
// Back: how far past the end the curve swings. Elastic: the amplitude (values
// below 1 count as 1).
inline constexpr float DEFAULT_OVERSHOOT = 1.70158f;
// Elastic period as a fraction of the duration; 0 picks the curve's own (0.3, or
// 0.45 for InOutElastic).
inline constexpr float DEFAULT_PERIOD = 0.0f;

// Value of the curve at t (0 at t = 0, 1 at t = 1; Back and Elastic leave 0..1
// in between). t outside 0..1 is clamped.
float Evaluate(Ease ease, float t, float overshootOrAmplitude = DEFAULT_OVERSHOOT, float period = DEFAULT_PERIOD);
const char* Name(Ease ease);
}  // namespace Eases

}  // namespace engine
