/*
 * Puts the clocks, time scale and frame count back to their start values, taking the fixed step
 * from the project settings.
 */
#include "engine/core/Time.h"

#include "engine/core/ProjectSettings.h"

namespace engine {
void Time::Reset() {
  _time = _unscaledTime = _fixedTime = 0;
  _deltaTime = _unscaledDeltaTime = 0;
  _fixedDeltaTime = ProjectSettings::Get().fixedDeltaTime > 0 ? ProjectSettings::Get().fixedDeltaTime : 0.02f;
  _timeScale = 1.0f;
  _maximumDeltaTime = 1.0f / 3.0f;
  _frameCount = 0;
  _inFixedStep = false;
}
}  // namespace engine
