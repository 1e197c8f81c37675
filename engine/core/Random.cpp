/*
 * Expands a 64-bit seed into two state words and steps them for 32-bit draws, which the range
 * calls scale. The static calls share one generator, seeded from the clock on first use until
 * InitState reseeds it.
 */
#include "engine/core/Random.h"

#include <chrono>

namespace engine {

static uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

void RandomGenerator::Seed(uint64_t seed) {
  uint64_t x = seed;
  _s[0] = SplitMix(x);
  _s[1] = SplitMix(x);
}

uint32_t RandomGenerator::NextU32() {
  // xorshift128+
  uint64_t s1 = _s[0];
  const uint64_t s0 = _s[1];
  const uint64_t result = s0 + s1;
  _s[0] = s0;
  s1 ^= s1 << 23;
  _s[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
  return static_cast<uint32_t>(result >> 32);
}

double RandomGenerator::NextDouble() { return NextU32() * (1.0 / 4294967296.0); }

float RandomGenerator::Range(float a, float b) {
  // Dividing by 2^32 - 1, not 2^32, lets t reach 1, so b can come out.
  const double t = NextU32() * (1.0 / 4294967295.0);
  return static_cast<float>(a + (b - a) * t);
}

int RandomGenerator::Range(int a, int b) {
  if (b <= a) return a;
  // Widening before subtracting keeps a wide span from overflowing int. The product's high half is
  // the offset: span 10 with draw 0x80000000 gives 5.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
  return static_cast<int>(a + static_cast<int64_t>((static_cast<uint64_t>(NextU32()) * span) >> 32));
}

RandomGenerator& Random::Generator() {
  static RandomGenerator g(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return g;
}
void Random::InitState(uint64_t seed) { Generator().Seed(seed); }
float Random::Range(float a, float b) { return Generator().Range(a, b); }
int Random::Range(int a, int b) { return Generator().Range(a, b); }
float Random::value() { return Generator().Range(0.0f, 1.0f); }

}  // namespace engine
