// Game time as the frame loop advances it. Inside a fixed step, deltaTime is the
// fixed step. timeScale 0 stops game time (scaled routines, scaled tweens, fixed
// steps), never real time.
#pragma once
#include <cstdint>

namespace engine {

class Time {
 public:
  // Game (scaled) time since the engine started, in seconds.
  static float time() { return static_cast<float>(_time); }
  static double timeAsDouble() { return _time; }
  // Scaled seconds this frame covers (the fixed step, in seconds, inside a fixed step).
  static float deltaTime() { return _inFixedStep ? _fixedDeltaTime : _deltaTime; }
  // Real seconds this frame covers, whatever the time scale.
  static float unscaledDeltaTime() { return _unscaledDeltaTime; }
  // Real time since the engine started, in seconds.
  static float unscaledTime() { return static_cast<float>(_unscaledTime); }
  static double unscaledTimeAsDouble() { return _unscaledTime; }
  // Length of one physics step, in scaled seconds; a non-positive value gives 0.02.
  static float fixedDeltaTime() { return _fixedDeltaTime; }
  static void SetFixedDeltaTime(float v) { _fixedDeltaTime = v > 0 ? v : 0.02f; }
  // Scaled time at the end of the latest fixed step, in seconds.
  static float fixedTime() { return static_cast<float>(_fixedTime); }
  // Game seconds per real second (0 stops game time; negatives become 0).
  static float timeScale() { return _timeScale; }
  static void SetTimeScale(float v) { _timeScale = v < 0 ? 0 : v; }
  // Longest real frame, in seconds, that game time follows; longer frames are cut to it.
  static float maximumDeltaTime() { return _maximumDeltaTime; }
  static void SetMaximumDeltaTime(float v) { _maximumDeltaTime = v; }
  // Real time since the engine started, in seconds.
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
