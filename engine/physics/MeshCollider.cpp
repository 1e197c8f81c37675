/*
 * Owns the mesh arrays and lends them out: shape() returns pointers to the members, valid only
 * while this collider lives.
 */
#include "engine/physics/MeshCollider.h"

namespace engine {

PR_REGISTER(MeshCollider)

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
  _vertices = std::move(vertices);
  _triangles = std::move(triangles);
  ShapeChanged();
}
ColliderShape MeshCollider::shape() const {
  ColliderShape d;
  d.kind = ColliderShapeKind::Mesh;
  d.vertices = &_vertices;
  d.triangles = &_triangles;
  return d;
}

}  // namespace engine
