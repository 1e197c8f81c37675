/*
 * Converts between Euler angles in degrees and quaternions, builds look rotations and does small
 * vector steps, keeping no state. Both conversions share one turn order: z first, then x, then y.
 */
#include "engine/core/Math.h"

namespace engine {

Quaternion EulerToQuat(const Vector3& d) {
  const Vector3 r = d * Mathf::Deg2Rad;
  const Quaternion qx = glm::angleAxis(r.x, Vector3(1, 0, 0));
  const Quaternion qy = glm::angleAxis(r.y, Vector3(0, 1, 0));
  const Quaternion qz = glm::angleAxis(r.z, Vector3(0, 0, 1));
  return qy * qx * qz;
}

static float Wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  // An angle of -90 has become 270 by now. A tiny negative one rounds to 360 when 360 is added, so
  // values this close to a full turn become 0.
  if (a >= 360.0f - 1e-4f) a = 0.0f;
  return a;
}

Vector3 QuatToEuler(const Quaternion& qIn) {
  const Quaternion q = glm::normalize(qIn);
  // Rotation matrix of q = Ry * Rx * Rz; read the angles back from its entries.
  const glm::mat3 m = glm::mat3_cast(q);
  // m[col][row]
  const float sx = -m[2][1];  // -R(1,2) = sin(x)
  float x, y, z;
  // Within about 0.26 degrees of straight up or down, y and z turn about nearly the same axis: z
  // is set to 0 and y takes both, so (90, 30, 10) comes back as (90, 20, 0).
  if (sx >= 0.99999f) {
    x = Mathf::PI / 2;
    y = std::atan2(m[1][0], m[0][0]);
    z = 0;
  } else if (sx <= -0.99999f) {
    x = -Mathf::PI / 2;
    y = std::atan2(-m[1][0], m[0][0]);
    z = 0;
  } else {
    x = std::asin(sx);
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  }
  return {Wrap360(x * Mathf::Rad2Deg), Wrap360(y * Mathf::Rad2Deg), Wrap360(z * Mathf::Rad2Deg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  const float len = glm::length(forward);
  if (len < 1e-6f) return Quaternion(1, 0, 0, 0);
  const Vector3 f = forward / len;
  Vector3 r = glm::cross(up, f);
  // Here `up` runs along `forward` and the cross product has no direction, so another axis steps
  // in.
  if (glm::length(r) < 1e-6f) r = glm::cross(std::fabs(f.y) < 0.99f ? Vec3::up : Vec3::right, f);
  r = glm::normalize(r);
  const Vector3 u = glm::cross(f, r);
  glm::mat3 m;
  m[0] = r;
  m[1] = u;
  m[2] = f;
  return glm::normalize(glm::quat_cast(m));
}

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }

Vector3 MoveTowards(const Vector3& cur, const Vector3& target, float maxDistance) {
  const Vector3 d = target - cur;
  const float len = glm::length(d);
  // Returning the target avoids overshoot; the zero test avoids dividing by zero when
  // `maxDistance` is negative.
  if (len <= maxDistance || len == 0.0f) return target;
  return cur + d / len * maxDistance;
}

float Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }

Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
  const float l = glm::length(v);
  return l > maxLength && l > 0 ? v / l * maxLength : v;
}

Vector3 NormalizedOrZero(const Vector3& v) {
  const float l = glm::length(v);
  return l > 1e-6f ? v / l : Vector3(0);
}

}  // namespace engine
