// The view frustum as six planes taken from a view-projection matrix, for culling
// world boxes before they are drawn.
#pragma once
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace engine {

// Frustum planes from a view-projection matrix; a box is out when fully behind one.
struct Frustum {
  Vector4 planes[6];
  explicit Frustum(const Matrix4x4& vp) {
    const Matrix4x4 m = glm::transpose(vp);
    planes[0] = m[3] + m[0];
    planes[1] = m[3] - m[0];
    planes[2] = m[3] + m[1];
    planes[3] = m[3] - m[1];
    planes[4] = m[3] + m[2];
    planes[5] = m[3] - m[2];
  }
  // False when the world box `b` lies wholly outside.
  bool Visible(const Bounds& b) const {
    const Vector3 c = b.center(), e = b.extents();
    for (const Vector4& p : planes) {
      const float r = e.x * std::fabs(p.x) + e.y * std::fabs(p.y) + e.z * std::fabs(p.z);
      if (glm::dot(Vector3(p), c) + p.w < -r) return false;
    }
    return true;
  }
};

}  // namespace engine
