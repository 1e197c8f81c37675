// Maths vocabulary of the engine: glm types under the names the game's design uses.
// World axes: +x right, +y up, +z forward (the road runs along +z); rotations are
// quaternions, Euler helpers take degrees in the z, x, y order the game was built with.
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>
#include <algorithm>
#include <cmath>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

// Colour with alpha, components in 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Color&) const = default;
  Color operator*(float k) const { return {r * k, g * k, b * k, a * k}; }
  Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
  static Color Lerp(const Color& a, const Color& b, float t) { return a + (b - a) * t; }
};

namespace Vec3 {
inline constexpr Vector3 zero{0, 0, 0};
inline constexpr Vector3 one{1, 1, 1};
inline constexpr Vector3 up{0, 1, 0};
inline constexpr Vector3 down{0, -1, 0};
inline constexpr Vector3 forward{0, 0, 1};
inline constexpr Vector3 back{0, 0, -1};
inline constexpr Vector3 right{1, 0, 0};
inline constexpr Vector3 left{-1, 0, 0};
}  // namespace Vec3

namespace Mathf {
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;  // radians per degree
inline constexpr float Rad2Deg = 180.0f / PI;  // degrees per radian
inline constexpr float Epsilon = 1e-6f;
inline float Clamp(float v, float a, float b) { return v < a ? a : (v > b ? b : v); }
inline int Clamp(int v, int a, int b) { return v < a ? a : (v > b ? b : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
inline float MoveTowards(float cur, float target, float maxDelta) {
  if (std::fabs(target - cur) <= maxDelta) return target;
  return cur + (target > cur ? maxDelta : -maxDelta);
}
inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
inline float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}
inline bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8);
}
inline float Sign(float f) { return f >= 0 ? 1.0f : -1.0f; }
}  // namespace Mathf

// A half-line: cameras make them from screen points, physics casts them.
struct Ray {
  Vector3 origin{0, 0, 0};     // world position, metres
  Vector3 direction{0, 0, 1};  // unit length
  Ray() = default;
  Ray(const Vector3& o, const Vector3& d) : origin(o), direction(glm::length(d) > 0 ? glm::normalize(d) : Vector3(0, 0, 1)) {}
  // The point `distance` metres along the ray.
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Rotation from Euler angles in degrees: about z, then x, then y (all about the
// parent's axes): the order the authored rotations in templates and maps are written
// in, so authored angles come out as the designer set them.
Quaternion EulerToQuat(const Vector3& degrees);
// Euler angles in degrees, each in [0, 360), of a rotation.
Vector3 QuatToEuler(const Quaternion& q);
// Rotation whose forward (+z) points along `forward`, with `up` as the up hint.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vec3::up);
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
// Steps from `cur` toward `target` by at most `maxDistance`, in the vectors' own unit.
Vector3 MoveTowards(const Vector3& cur, const Vector3& target, float maxDistance);
// Distance between two points, in their own unit (metres for world positions).
float Distance(const Vector3& a, const Vector3& b);
// `v` shortened to at most `maxLength`, in the vector's own unit.
Vector3 ClampMagnitude(const Vector3& v, float maxLength);
Vector3 NormalizedOrZero(const Vector3& v);

}  // namespace engine
