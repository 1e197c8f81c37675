// Game time as the frame loop advances it. Inside a fixed step, deltaTime is the
// fixed step. timeScale 0 stops game time (scaled routines, scaled tweens, fixed
// steps), never real time.
#pragma once
#include <cstdint>

namespace engine {

class Time {
 public:
  static float time() { return static_cast<float>(_time); }
  static double timeAsDouble() { return _time; }
  static float deltaTime() { return _inFixedStep ? _fixedDeltaTime : _deltaTime; }
  static float unscaledDeltaTime() { return _unscaledDeltaTime; }
  static float unscaledTime() { return static_cast<float>(_unscaledTime); }
  static double unscaledTimeAsDouble() { return _unscaledTime; }
  static float fixedDeltaTime() { return _fixedDeltaTime; }
  static void SetFixedDeltaTime(float v) { _fixedDeltaTime = v > 0 ? v : 0.02f; }
  static float fixedTime() { return static_cast<float>(_fixedTime); }
  static float timeScale() { return _timeScale; }
  static void SetTimeScale(float v) { _timeScale = v < 0 ? 0 : v; }
  static float maximumDeltaTime() { return _maximumDeltaTime; }
  static void SetMaximumDeltaTime(float v) { _maximumDeltaTime = v; }
  static float realtimeSinceStartup() { return static_cast<float>(_unscaledTime); }
  static uint64_t frameCount() { return _frameCount; }
  static bool inFixedTimeStep() { return _inFixedStep; }

 private:
  friend class Engine;
  static void Reset();
  static inline double _time = 0;
  static inline double _unscaledTime = 0;
  static inline double _fixedTime = 0;
  static inline float _deltaTime = 0;
  static inline float _unscaledDeltaTime = 0;
  static inline float _fixedDeltaTime = 0.02f;
  static inline float _timeScale = 1.0f;
  static inline float _maximumDeltaTime = 1.0f / 3.0f;
  static inline uint64_t _frameCount = 0;
  static inline bool _inFixedStep = false;
};

}  // namespace engine
