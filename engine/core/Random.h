// The engine's random numbers: one seedable generator shared by the game (shakes,
// level draws, A/B samples), so seeded tests repeat exactly.
#pragma once
#include <cstdint>

namespace engine {

class RandomGenerator {
 public:
  explicit RandomGenerator(uint64_t seed = 0x9E3779B97F4A7C15ull) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t NextU32();
  // Uniform in [0, 1).
  double NextDouble();
  // Uniform float in [a, b] (both ends reachable, as the game expects of float ranges).
  float Range(float a, float b);
  // Uniform int in [a, b); returns a when b <= a.
  int Range(int a, int b);

 private:
  uint64_t _s[2];
};

class Random {
 public:
  static void InitState(uint64_t seed);
  static float Range(float a, float b);
  static int Range(int a, int b);
  // Uniform in [0, 1].
  static float value();
  static RandomGenerator& Generator();
};

}  // namespace engine
