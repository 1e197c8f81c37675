/*
 * Builds the engine's primitive shapes and keeps each mesh's bounds and version in step with its
 * geometry. BuildPrimitive empties the mesh, hands it to one shape builder and finishes with
 * MarkModified; the create functions and the shared built-ins all go through it. The builders
 * append or assign plain vertices and triangle indices, wound so that the outer side faces the
 * same way on every shape. Destroying a mesh hands its GPU copy back to GpuDevice.
 */
#include "engine/render/Mesh.h"

#include <array>

#include "engine/render/GpuDevice.h"

namespace engine {

PR_REGISTER(Mesh)

Bounds Bounds::Transformed(const Matrix4x4& m) const {
  const Vector3 c = Vector3(m * Vector4(center(), 1.0f));
  const Vector3 e = extents();
  Vector3 ne{0, 0, 0};
  // The new half-size on each axis sums the absolute contributions of the old ones, which encloses
  // all eight corners without visiting them. A quarter turn about z takes extents (1, 2, 3) to (2,
  // 1, 3). This holds for affine matrices; w is ignored.
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) ne[row] += std::fabs(m[col][row]) * e[col];
  return {c - ne, c + ne};
}

Mesh::~Mesh() { GpuDevice::ReleaseMesh(gpu); }

void Mesh::RecalculateBounds() {
  // A mesh without vertices gets default bounds, since there is no first vertex to start from.
  if (vertices.empty()) {
    _bounds = {};
    return;
  }
  Vector3 lo = vertices[0].position, hi = lo;
  for (const auto& v : vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  _bounds = {lo, hi};
}

// Call after changing vertices or indices: it refits the bounds and raises the version, by which a
// copy made earlier can be told from the current geometry.
void Mesh::MarkModified() {
  RecalculateBounds();
  ++_version;
}

// An index out of range, or a mesh without sub-meshes, gives the whole index list, so the
// generated primitives draw in full without declaring any.
SubMesh Mesh::GetSubMesh(int i) const {
  if (subMeshes.empty() || i < 0 || i >= static_cast<int>(subMeshes.size()))
    return {0, static_cast<uint32_t>(indices.size())};
  return subMeshes[static_cast<size_t>(i)];
}

namespace {

void AddQuadIndices(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  // a-b-c-d counter-clockwise seen from outside
  m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// A grid on each of the six faces of a box, pushed out to rounded edges: every point
// is pulled to the inner box and moved out along its own direction by `radius`, so
// normals stay continuous across the edges.
void BuildRoundedBox(Mesh& m, const Vector3& size, float radius, int segments) {
  const Vector3 h = size * 0.5f;
  // The radius cannot exceed the smallest half-size, or the inner box would turn inside out: size
  // (2, 1, 4) with radius 0.8 uses 0.5.
  radius = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
  segments = std::max(segments, 1);
  const Vector3 inner = h - Vector3(radius);
  // Samples along one axis of half-size `hs`: the rounded band at each end and the flat middle.
  auto samples = [&](float hs) {
    std::vector<float> s;
    // Sharp edges need only the two ends, which makes each face a single quad.
    if (radius <= 0) return std::vector<float>{-hs, hs};
    // Sine and cosine spacing follows the curve of the edge. For half-size 1, radius 0.5 and 2
    // segments the samples are -1, -0.854, -0.5, 0.5, 0.854 and 1.
    for (int i = 0; i <= segments; ++i) s.push_back(-hs + radius * (1.0f - std::cos(0.5f * Mathf::PI * i / segments)));
    for (int i = 0; i <= segments; ++i) {
      const float v = hs - radius + radius * std::sin(0.5f * Mathf::PI * i / segments);
      // When the radius equals the half-size there is no flat middle and both bands meet at 0; the
      // test drops that repeated sample.
      if (v > s.back() + 1e-6f) s.push_back(v);
    }
    return s;
  };
  struct Face {
    int n, u, v;  // axes
    float sign;
  };
  // Each entry is the normal axis, the two axes that span the face, and which side of the box it
  // is on.
  const std::array<Face, 6> faces{{{0, 2, 1, 1}, {0, 2, 1, -1}, {1, 0, 2, 1}, {1, 0, 2, -1}, {2, 0, 1, 1}, {2, 0, 1, -1}}};
  for (const Face& f : faces) {
    const std::vector<float> su = samples(h[f.u]);
    const std::vector<float> sv = samples(h[f.v]);
    // Every face has its own vertices, so each can carry its own 0 to 1 texture coordinates and,
    // on a sharp box, its own normal.
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    for (size_t j = 0; j < sv.size(); ++j)
      for (size_t i = 0; i < su.size(); ++i) {
        Vector3 p{0, 0, 0};
        p[f.n] = f.sign * h[f.n];
        p[f.u] = su[i];
        p[f.v] = sv[j];
        // With half-size 1 and radius 0.5, the edge point (1, 1, 0) clamps to (0.5, 0.5, 0), its
        // direction is (0.707, 0.707, 0), and it ends at (0.854, 0.854, 0). The neighbouring face
        // computes the same point, so the edge closes.
        const Vector3 in = glm::clamp(p, -inner, inner);
        Vector3 d = p - in;
        Vector3 n{0, 0, 0};
        // The face normal stands when there is no offset from the inner box, as with radius 0,
        // where normalising would divide by zero.
        n[f.n] = f.sign;
        if (glm::length(d) > 1e-6f) n = glm::normalize(d);
        Vertex vx;
        vx.position = radius > 0 ? in + n * radius : p;
        vx.normal = n;
        // Texture coordinates come from the flat sample, before rounding moves the point.
        vx.uv = {(su[i] / h[f.u]) * 0.5f + 0.5f, (sv[j] / h[f.v]) * 0.5f + 0.5f};
        m.vertices.push_back(vx);
      }
    const uint32_t nu = static_cast<uint32_t>(su.size());
    for (uint32_t j = 0; j + 1 < sv.size(); ++j)
      for (uint32_t i = 0; i + 1 < nu; ++i) {
        const uint32_t a = base + j * nu + i, b = a + 1, c = a + nu + 1, d = a + nu;
        // Winding: u x v points along +n for faces whose (n,u,v) is right-handed.
        const Vector3 un = Vector3(f.u == 0, f.u == 1, f.u == 2), vn = Vector3(f.v == 0, f.v == 1, f.v == 2);
        Vector3 nn{0, 0, 0};
        nn[f.n] = f.sign;
        // The +x face spans z and y, and z x y points along -x, so it takes the reversed order;
        // the -x face takes the direct one.
        if (glm::dot(glm::cross(un, vn), nn) > 0) AddQuadIndices(m, a, b, c, d);
        else AddQuadIndices(m, a, d, c, b);
      }
  }
}

// Rings run from the bottom pole, v = 0, to the top. Indices count from 0, so the mesh must be
// empty on entry, as BuildPrimitive ensures.
void BuildSphere(Mesh& m, float radius, int slices, int stacks) {
  for (int j = 0; j <= stacks; ++j) {
    const float v = static_cast<float>(j) / stacks;
    const float phi = v * Mathf::PI;
    // Exact poles: sin(pi) in floats is not 0, which would leave slivers there.
    const float sp = (j == 0 || j == stacks) ? 0.0f : std::sin(phi);
    const float cp = j == 0 ? 1.0f : (j == stacks ? -1.0f : std::cos(phi));
    // One extra vertex closes each ring: it repeats the first position with u = 1, so the texture
    // does not run backwards across the seam. With 24 slices a row holds 25 vertices.
    for (int i = 0; i <= slices; ++i) {
      const float u = static_cast<float>(i) / slices;
      const float th = u * 2.0f * Mathf::PI;
      const Vector3 n{sp * std::cos(th), -cp, sp * std::sin(th)};
      m.vertices.push_back({n * radius, n, {u, v}});
    }
  }
  const uint32_t row = static_cast<uint32_t>(slices + 1);
  for (uint32_t j = 0; j < static_cast<uint32_t>(stacks); ++j)
    for (uint32_t i = 0; i < static_cast<uint32_t>(slices); ++i) {
      const uint32_t a = j * row + i, b = a + 1, c = a + row + 1, d = a + row;
      m.indices.insert(m.indices.end(), {a, d, c, a, c, b});
    }
}

// Capsule and cylinder share the lathe: a profile of (radius, y, normal) rings.
void BuildLathe(Mesh& m, const std::vector<std::array<float, 4>>& ring, int slices) {
  // ring: r, y, nr, ny
  const uint32_t base = static_cast<uint32_t>(m.vertices.size());
  // Rings must be listed from bottom to top, or the triangles face inwards, and at least two are
  // needed because v divides by the ring count less one. v follows the ring number, not the
  // height.
  for (size_t j = 0; j < ring.size(); ++j) {
    for (int i = 0; i <= slices; ++i) {
      const float u = static_cast<float>(i) / slices;
      const float th = u * 2.0f * Mathf::PI;
      const float c = std::cos(th), s = std::sin(th);
      m.vertices.push_back({{ring[j][0] * c, ring[j][1], ring[j][0] * s},
                            glm::normalize(Vector3(ring[j][2] * c, ring[j][3], ring[j][2] * s) + Vector3(0, 1e-9f, 0)),
                            {u, static_cast<float>(j) / static_cast<float>(ring.size() - 1)}});
    }
  }
  const uint32_t row = static_cast<uint32_t>(slices + 1);
  for (uint32_t j = 0; j + 1 < ring.size(); ++j)
    for (uint32_t i = 0; i < static_cast<uint32_t>(slices); ++i) {
      const uint32_t a = base + j * row + i, b = a + 1, c = a + row + 1, d = a + row;
      m.indices.insert(m.indices.end(), {a, d, c, a, c, b});
    }
}

void BuildCylinder(Mesh& m, float radius, float height, int slices) {
  const float h = height * 0.5f;
  // The side has two rings of its own. The caps repeat the rim positions because their normals
  // point along y, not outwards.
  BuildLathe(m, {{radius, -h, 1, 0}, {radius, h, 1, 0}}, slices);
  for (int cap = 0; cap < 2; ++cap) {
    const float y = cap ? h : -h, ny = cap ? 1.0f : -1.0f;
    const uint32_t centre = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({{0, y, 0}, {0, ny, 0}, {0.5f, 0.5f}});
    for (int i = 0; i <= slices; ++i) {
      const float th = 2.0f * Mathf::PI * i / slices;
      m.vertices.push_back({{radius * std::cos(th), y, radius * std::sin(th)}, {0, ny, 0},
                            {0.5f + 0.5f * std::cos(th), 0.5f + 0.5f * std::sin(th)}});
    }
    for (uint32_t i = 0; i < static_cast<uint32_t>(slices); ++i) {
      // Rim vertex i sits at centre + 1 + i. The two caps use opposite orders so that both face
      // away from the cylinder.
      if (cap) m.indices.insert(m.indices.end(), {centre, centre + i + 2, centre + i + 1});
      else m.indices.insert(m.indices.end(), {centre, centre + i + 1, centre + i + 2});
    }
  }
}

void BuildCapsule(Mesh& m, float radius, float height, int slices, int capStacks) {
  // `height` includes both round ends: radius 0.5 and height 2 leave a straight part from -0.5 to
  // 0.5. A height below the diameter gives a sphere.
  const float half = std::max(height * 0.5f - radius, 0.0f);
  std::vector<std::array<float, 4>> ring;
  for (int j = 0; j <= capStacks; ++j) {
    const float a = -0.5f * Mathf::PI + 0.5f * Mathf::PI * j / capStacks;
    ring.push_back({radius * std::cos(a), -half + radius * std::sin(a), std::cos(a), std::sin(a)});
  }
  // The equator ring is made a second time at +half; the band between the two equators is the
  // straight wall.
  for (int j = 0; j <= capStacks; ++j) {
    const float a = 0.5f * Mathf::PI * j / capStacks;
    ring.push_back({radius * std::cos(a), half + radius * std::sin(a), std::cos(a), std::sin(a)});
  }
  BuildLathe(m, ring, slices);
}

void BuildPlane(Mesh& m, const Vector2& size) {
  const float hx = size.x * 0.5f, hz = size.y * 0.5f;
  m.vertices = {{{-hx, 0, -hz}, {0, 1, 0}, {0, 0}},
                {{hx, 0, -hz}, {0, 1, 0}, {1, 0}},
                {{hx, 0, hz}, {0, 1, 0}, {1, 1}},
                {{-hx, 0, hz}, {0, 1, 0}, {0, 1}}};
  // This order faces the triangles up, matching the +y normals.
  m.indices = {0, 2, 1, 0, 3, 2};
}

// Stands in the xy plane and faces -z, with the texture upright along y.
void BuildQuad(Mesh& m, const Vector2& size) {
  const float hx = size.x * 0.5f, hy = size.y * 0.5f;
  m.vertices = {{{-hx, -hy, 0}, {0, 0, -1}, {0, 0}},
                {{hx, -hy, 0}, {0, 0, -1}, {1, 0}},
                {{hx, hy, 0}, {0, 0, -1}, {1, 1}},
                {{-hx, hy, 0}, {0, 0, -1}, {0, 1}}};
  m.indices = {0, 2, 1, 0, 3, 2};
}

}  // namespace

// Replaces whatever the mesh held. Round shapes take their diameter from size.x alone, and
// `radius` and `segments` matter only for RoundedBox.
void BuildPrimitive(Mesh& m, PrimitiveType type, const Vector3& size, float radius, int segments) {
  m.vertices.clear();
  m.indices.clear();
  m.subMeshes.clear();
  switch (type) {
    case PrimitiveType::Cube: BuildRoundedBox(m, size, 0.0f, 1); break;
    case PrimitiveType::RoundedBox: BuildRoundedBox(m, size, radius, segments); break;
    case PrimitiveType::Sphere: BuildSphere(m, size.x * 0.5f, 24, 16); break;
    case PrimitiveType::Cylinder: BuildCylinder(m, size.x * 0.5f, size.y, 32); break;
    case PrimitiveType::Capsule: BuildCapsule(m, size.x * 0.5f, size.y, 32, 8); break;
    case PrimitiveType::Plane: BuildPlane(m, {size.x, size.z}); break;
    case PrimitiveType::Quad: BuildQuad(m, {size.x, size.y}); break;
  }
  m.MarkModified();
}

namespace {
Vector3 DefaultSize(PrimitiveType t) {
  switch (t) {
    case PrimitiveType::Cylinder:
    case PrimitiveType::Capsule: return {1, 2, 1};
    case PrimitiveType::Plane: return {10, 0, 10};
    default: return {1, 1, 1};
  }
}
}  // namespace

Mesh* Mesh::CreatePrimitive(PrimitiveType type) {
  auto* m = new Mesh();
  m->name = EnumNames<PrimitiveType>::names[static_cast<int>(type)];
  // The radius of 0.1 and 3 segments reach only the rounded box; the other shapes ignore them.
  BuildPrimitive(*m, type, DefaultSize(type), 0.1f, 3);
  return m;
}

Mesh* Mesh::CreateRoundedBox(const Vector3& size, float radius, int segments) {
  auto* m = new Mesh();
  m->name = "RoundedBox";
  BuildPrimitive(*m, PrimitiveType::RoundedBox, size, radius, segments);
  return m;
}

Mesh* Mesh::Builtin(PrimitiveType type) {
  // Made once and kept for the program: templates and code share them freely.
  static std::array<Mesh*, 7> meshes{};
  // The enum value is the slot, so the array needs one for every primitive type. Each mesh is
  // built on first request, and as all callers get the same object, editing it changes it for all
  // of them.
  Mesh*& m = meshes[static_cast<size_t>(type)];
  if (!m) m = CreatePrimitive(type);
  return m;
}

}  // namespace engine
