// Geometry vocabulary of the UI toolkit: rectangles in a rect transform's own space,
// the local mesh a graphic builds from its rect (rebuilt only when something it
// depends on changes), and the vertex the batcher hands to the renderer.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Axis-aligned rectangle: (x, y) is the lower-left corner, y grows upward; in the
// units of the space it lies in (canvas units for a rect's own space).
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
  static Rect MinMax(Vector2 mn, Vector2 mx) { return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y}; }
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  bool Overlaps(const Rect& o) const {
    return o.xMax() >= x && o.x <= xMax() && o.yMax() >= y && o.y <= yMax();
  }
  Rect Intersect(const Rect& o) const {
    const Vector2 mn = glm::max(min(), o.min());
    const Vector2 mx = glm::max(mn, glm::min(max(), o.max()));
    return MinMax(mn, mx);
  }
  bool operator==(const Rect&) const = default;
};

// One vertex of a graphic's local mesh: position in the rect transform's space,
// texture coordinate, and a colour that multiplies the graphic's own colour (rich
// text colours its runs with it). Vertices with `ownColor` (a shadow's copies)
// keep their colour and only take the graphic's alpha.
struct UIVertex {
  Vector2 position;  // canvas units
  Vector2 uv;
  Color color;
  bool ownColor = false;
};

// One vertex of the draw list the canvases are batched into.
struct UIDrawVertex {
  Vector3 position;  // screen pixels (overlay) or world metres (world space)
  Vector2 uv;
  uint32_t color;    // RGBA8, red in the lowest byte
};

class UIMesh {
 public:
  std::vector<UIVertex> vertices;
  std::vector<uint32_t> indices;

  void Clear() {
    vertices.clear();
    indices.clear();
  }
  bool empty() const { return indices.empty(); }
  uint32_t AddVert(Vector2 pos, Vector2 uv, const Color& c = Color::white()) {
    vertices.push_back({pos, uv, c, false});
    return static_cast<uint32_t>(vertices.size() - 1);
  }
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
  }
  // Axis-aligned quad from a position rect and a uv rect.
  void AddQuad(const Rect& pos, const Rect& uv, const Color& c = Color::white()) {
    const uint32_t i = AddVert(pos.min(), uv.min(), c);
    AddVert({pos.x, pos.yMax()}, {uv.x, uv.yMax()}, c);
    AddVert(pos.max(), uv.max(), c);
    AddVert({pos.xMax(), pos.y}, {uv.xMax(), uv.y}, c);
    AddTriangle(i, i + 1, i + 2);
    AddTriangle(i + 2, i + 3, i);
  }
  // Total area covered by the triangles, in squared position units (fill and layout
  // tests read it).
  float Area() const {
    float a = 0;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
      const Vector2 p0 = vertices[indices[i]].position, p1 = vertices[indices[i + 1]].position,
                    p2 = vertices[indices[i + 2]].position;
      a += std::fabs((p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y)) * 0.5f;
    }
    return a;
  }
};

}  // namespace engine
