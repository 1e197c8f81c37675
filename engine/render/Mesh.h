// Meshes: vertex and index data on the CPU, uploaded to the GPU by the render system
// the first time they are drawn (and again after MarkModified). Procedural shapes
// (cube, rounded box, sphere, cylinder, capsule, plane, quad) are built here; mesh
// assets load from ".mesh" files (a primitive and its sizes, in JSON) and from glTF.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Reflect.h"

namespace engine {

// An axis-aligned box, in metres of the space it was measured in.
struct Bounds {
  Vector3 min{0, 0, 0};
  Vector3 max{0, 0, 0};
  Vector3 center() const { return (min + max) * 0.5f; }
  Vector3 size() const { return max - min; }
  Vector3 extents() const { return (max - min) * 0.5f; }
  // The world-space box around this one moved by `m`.
  Bounds Transformed(const Matrix4x4& m) const;
};

struct Vertex {
  Vector3 position;  // mesh space, metres before the object's scale
  Vector3 normal;    // unit length
  Vector2 uv;        // texture coordinates, 1 = one texture width or height
};

struct SubMesh {
  uint32_t indexStart = 0;
  uint32_t indexCount = 0;
};

enum class PrimitiveType { Cube, RoundedBox, Sphere, Cylinder, Capsule, Plane, Quad };
template <>
struct EnumNames<PrimitiveType> {
  static constexpr const char* names[] = {"Cube", "RoundedBox", "Sphere", "Cylinder", "Capsule", "Plane", "Quad"};
};

class Mesh : public Object {
  PR_OBJECT(Mesh, Object)
  Mesh() = default;
  ~Mesh() override;

  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  // One entry per material slot; empty means the whole index list is one.
  std::vector<SubMesh> subMeshes;

  // Box around the vertices, mesh space (metres before the object's scale).
  const Bounds& bounds() const { return _bounds; }
  void RecalculateBounds();
  // After editing vertices or indices: new bounds, and a new upload on the next draw.
  void MarkModified();
  uint32_t version() const { return _version; }
  int subMeshCount() const { return subMeshes.empty() ? 1 : static_cast<int>(subMeshes.size()); }
  SubMesh GetSubMesh(int i) const;

  // Shapes in the sizes the authored levels are measured in: unit cube and sphere
  // (diameter 1), cylinder and capsule of height 2 and radius 0.5, a 10 x 10 plane
  // facing up, a unit quad facing -z.
  static Mesh* CreatePrimitive(PrimitiveType type);
  // Box of `size` metres with edges rounded by `radius` metres (clamped to half the
  // smallest side).
  static Mesh* CreateRoundedBox(const Vector3& size, float radius, int segments = 3);
  // Shared, never-destroyed instances of the plain primitives.
  static Mesh* Builtin(PrimitiveType type);

  // GPU state, owned by the render system.
  struct Gpu {
    uint32_t vao = 0, vbo = 0, ibo = 0;
    uint32_t version = 0;
    uint32_t device = 0;
  };
  mutable Gpu gpu;

 private:
  Bounds _bounds;
  uint32_t _version = 1;
};

// Fills `mesh` with a shape of `size` and `radius` in metres (used by CreatePrimitive
// and the .mesh loader).
void BuildPrimitive(Mesh& mesh, PrimitiveType type, const Vector3& size, float radius, int segments);

}  // namespace engine
