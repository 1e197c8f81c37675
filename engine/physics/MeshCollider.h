// MeshCollider: a static triangle mesh (roads, ramps, scenery). It never moves with a
// rigid body: under a non-kinematic one it is left out, with one log line. Triangles
// are given directly, three vertex indices each.
#pragma once
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider : public Collider {
  PR_OBJECT(MeshCollider, Collider)
  // Local positions (metres before the object's scale).
  const std::vector<Vector3>& vertices() const { return _vertices; }
  const std::vector<int>& triangles() const { return _triangles; }
  void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);

  ColliderShape shape() const override;

  static void DeclareFields(FieldBuilder<MeshCollider>& f) {
    f.Field("vertices", &MeshCollider::_vertices).Field("triangles", &MeshCollider::_triangles);
  }

 private:
  std::vector<Vector3> _vertices;
  std::vector<int> _triangles;
};

}  // namespace engine
