/*
 * Turns a screen size into pixels per canvas unit, either as a fixed factor or from the width and
 * height ratios of screen to reference.
 */
#include "engine/ui/CanvasScaler.h"

#include "engine/core/ProjectSettings.h"

namespace engine {

PR_REGISTER(CanvasScaler)

CanvasScaler::CanvasScaler() : referenceResolution(ProjectSettings::Get().referenceResolution) {}

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
  // A zero reference or screen (a minimised window) keeps the factor sane.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
  const float kx = screen.x / referenceResolution.x;
  const float ky = screen.y / referenceResolution.y;
  switch (screenMatchMode) {
    // The smaller ratio keeps the whole reference area on screen; the larger one, under Shrink,
    // can push one axis past the edge.
    case ScreenMatchMode::Expand:
      return std::min(kx, ky);
    case ScreenMatchMode::Shrink:
      return std::max(kx, ky);
    case ScreenMatchMode::MatchWidthOrHeight:
    default: {
      const float m = Mathf::Clamp01(matchWidthOrHeight);
      // Blending logarithms lets opposite ratios cancel: kx = 2, ky = 0.5 and m = 0.5 give 2^0 =
      // 1, where a plain average gives 1.25.
      const float logW = std::log2(kx), logH = std::log2(ky);
      return std::exp2(logW + (logH - logW) * m);
    }
  }
}

}  // namespace engine
