// CanvasScaler: how big a reference unit is on this screen. The game lays its
// screens out against the 1248 x 2688 reference; with the width-or-height match
// the factor blends (in log space) between fitting the width (0) and the height (1).
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"

namespace engine {

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
template <>
struct EnumNames<ScaleMode> {
  static constexpr const char* names[] = {"ConstantPixelSize", "ScaleWithScreenSize"};
};
template <>
struct EnumNames<ScreenMatchMode> {
  static constexpr const char* names[] = {"MatchWidthOrHeight", "Expand", "Shrink"};
};

class CanvasScaler final : public Behaviour {
  PR_OBJECT(CanvasScaler, Behaviour)
  CanvasScaler();

  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  float scaleFactor = 1.0f;  // ConstantPixelSize: screen pixels per canvas unit
  Vector2 referenceResolution{1248, 2688};  // pixels of the screen the layout was made for
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0.0f;  // 0 fits the width, 1 the height

  // Screen pixels per canvas unit for a screen of `screen` pixels.
  float ComputeScaleFactor(Vector2 screen) const;

  static void DeclareFields(FieldBuilder<CanvasScaler>& f) {
    f.Field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Field("scaleFactor", &CanvasScaler::scaleFactor)
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
  }
};

}  // namespace engine
