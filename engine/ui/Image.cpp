/*
 * Builds the mesh of a sprite as one quad, up to nine slices, or a partial fill. OnPopulateMesh
 * picks the path: slicing works on the full rect, while simple and filled images first pass
 * through DrawRect, which may shrink the rect to the sprite's proportions. Texture coordinates are
 * cut along with the geometry, so a fill reveals the image instead of squeezing it.
 */
#include "engine/ui/Image.h"

#include <limits>

#include "engine/ui/RectTransform.h"

namespace engine {

PR_REGISTER(Image)

namespace {

Vector2 MapUV(Vector2 p, const Rect& r, const Rect& uv) {
  const float fx = r.width != 0 ? (p.x - r.x) / r.width : 0.0f;
  const float fy = r.height != 0 ? (p.y - r.y) / r.height : 0.0f;
  return {uv.x + fx * uv.width, uv.y + fy * uv.height};
}

float Wrap360(float a) {
  // fmod keeps the sign of its input, so -90 stays -90 and needs the added turn to become 270.
  a = std::fmod(a, 360.0f);
  return a < 0 ? a + 360.0f : a;
}

// Where the ray from the rect's centre at `deg` leaves the rect.
Vector2 EdgePoint(const Rect& r, float deg) {
  const Vector2 c = r.center();
  const float hw = r.width * 0.5f, hh = r.height * 0.5f;
  const float cs = std::cos(deg * Mathf::Deg2Rad), sn = std::sin(deg * Mathf::Deg2Rad);
  // The nearer of the two side distances wins. With half sizes 100 and 50 at 45 degrees they are
  // 141.4 and 70.7, so the ray leaves through the top at offset (50, 50). The 1e-6 tests avoid
  // dividing by almost zero on axis-aligned rays.
  float t = std::numeric_limits<float>::max();
  if (std::fabs(cs) > 1e-6f) t = std::min(t, hw / std::fabs(cs));
  if (std::fabs(sn) > 1e-6f) t = std::min(t, hh / std::fabs(sn));
  return {c.x + cs * t, c.y + sn * t};
}

}  // namespace

const Texture2D* Image::mainTexture() const {
  const Sprite* s = sprite.get();
  return s && s->texture ? s->texture.get() : Texture2D::white();
}

// Compares the sprite by address, so a sprite edited in place goes unnoticed and needs
// SetVerticesDirty. The initial amount of -1 makes a default image differ on the first call.
bool Image::StateChanged() {
  const State now{sprite.get(), type, fillMethod, fillOrigin, fillClockwise, preserveAspect, _fillAmount,
                  pixelsPerUnitMultiplier};
  if (now == _built) return false;
  _built = now;
  return true;
}

Rect Image::DrawRect(const Rect& r) const {
  const Sprite* s = sprite.get();
  if (!preserveAspect || !s || s->rect.width <= 0 || s->rect.height <= 0 || r.width <= 0 || r.height <= 0) return r;
  const float spriteAspect = s->rect.width / s->rect.height;
  const float rectAspect = r.width / r.height;
  const RectTransform* rt = const_cast<Image*>(this)->rectTransform();
  const Vector2 pivot = rt ? rt->pivot() : Vector2{0.5f, 0.5f};
  Rect out = r;
  // A sprite wider than the rect keeps the full width and loses height: 200 by 100 in a 100 by 100
  // rect becomes 100 by 50, and pivot.y = 0.5 moves it up by 25.
  if (spriteAspect > rectAspect) {
    out.height = r.width / spriteAspect;
    out.y += (r.height - out.height) * pivot.y;
  } else {
    out.width = r.height * spriteAspect;
    out.x += (r.width - out.width) * pivot.x;
  }
  return out;
}

void Image::OnPopulateMesh(UIMesh& m, const Rect& rIn) {
  const Sprite* s = sprite.get();
  const Rect uv = s ? s->uvRect() : Rect{0, 0, 1, 1};
  // A sliced image whose sprite has no border falls through to the single quad below.
  if (type == ImageType::Sliced && s && s->hasBorder()) {
    Sliced(m, rIn, uv);
    return;
  }
  const Rect r = DrawRect(rIn);
  if (type == ImageType::Filled) {
    Filled(m, r, uv);
    return;
  }
  m.AddQuad(r, uv);
}

void Image::Sliced(UIMesh& m, const Rect& r, const Rect& uv) const {
  const Sprite& s = *sprite.get();
  // Border pixels per rect unit: 100 pixels per unit with a multiplier of 2 gives 2, so a 20 pixel
  // border is drawn 10 units thick. A multiplier of zero or less counts as 1.
  const float unit = (s.pixelsPerUnit / 100.0f) * (pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1.0f);
  Vector4 b = s.border / unit;  // l, b, r, t in rect units
  // A rect smaller than its corners shrinks the corners, keeping their proportions.
  if (b.x + b.z > r.width && b.x + b.z > 0) {
    // Borders of 30 and 10 in a rect 20 wide get k = 0.5 and become 15 and 5, which leaves the
    // middle column empty.
    const float k = r.width / (b.x + b.z);
    b.x *= k;
    b.z *= k;
  }
  if (b.y + b.w > r.height && b.y + b.w > 0) {
    const float k = r.height / (b.y + b.w);
    b.y *= k;
    b.w *= k;
  }
  const float xs[4] = {r.x, r.x + b.x, r.xMax() - b.z, r.xMax()};
  const float ys[4] = {r.y, r.y + b.y, r.yMax() - b.w, r.yMax()};
  const float tw = s.texture ? static_cast<float>(s.texture->width) : 1.0f;
  const float th = s.texture ? static_cast<float>(s.texture->height) : 1.0f;
  // Uses the sprite's own border in texels, not the shrunk one, so a corner drawn smaller still
  // shows its whole artwork.
  const float us[4] = {uv.x, uv.x + s.border.x / tw, uv.xMax() - s.border.z / tw, uv.xMax()};
  const float vs[4] = {uv.y, uv.y + s.border.y / th, uv.yMax() - s.border.w / th, uv.yMax()};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      // Drops slices without area, such as the left column of a sprite with no left border.
      if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
      m.AddQuad(Rect::MinMax({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}),
                Rect::MinMax({us[i], vs[j]}, {us[i + 1], vs[j + 1]}));
    }
}

void Image::Filled(UIMesh& m, const Rect& r, const Rect& uv) const {
  const float a = fillAmount();  // authored values outside [0, 1] clamp like set ones
  if (a <= 0.0f || r.width <= 0 || r.height <= 0) return;
  switch (fillMethod) {
    case FillMethod::Horizontal: {
      Rect p = r, t = uv;
      p.width = r.width * a;
      t.width = uv.width * a;
      // The kept share slides to the far side in both rect and texture: at 0.25 of a 200 wide
      // rect, the quad covers the last 50 units.
      if (fillOrigin == 1) {
        p.x = r.xMax() - p.width;
        t.x = uv.xMax() - t.width;
      }
      m.AddQuad(p, t);
      return;
    }
    case FillMethod::Vertical: {
      Rect p = r, t = uv;
      p.height = r.height * a;
      t.height = uv.height * a;
      if (fillOrigin == 1) {
        p.y = r.yMax() - p.height;
        t.y = uv.yMax() - t.height;
      }
      m.AddQuad(p, t);
      return;
    }
    case FillMethod::Radial360: {
      // A fan from the centre: the start edge point, every corner inside the
      // sweep in sweep order, then the end edge point.
      static constexpr float kStart[4] = {270.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
      const float start = kStart[Mathf::Clamp(fillOrigin, 0, 3)];
      const float sweep = a * 360.0f;
      const float dir = fillClockwise ? -1.0f : 1.0f;
      const Vector2 c = r.center();
      const Vector2 corners[4] = {{r.xMax(), r.yMax()}, {r.x, r.yMax()}, {r.x, r.y}, {r.xMax(), r.y}};
      float cs[4];
      int order[4], n = 0;
      for (int i = 0; i < 4; ++i) {
        const float ang = std::atan2(corners[i].y - c.y, corners[i].x - c.x) * Mathf::Rad2Deg;
        // Degrees travelled from the start edge to this corner in the fill direction. Clockwise
        // from the bottom of a square, the bottom-left corner lies at -135, and -(-135 - 270) =
        // 405 wraps to 45; with a quarter fill it is the one corner inside the 90 degree sweep.
        const float s = Wrap360(dir * (ang - start));
        if (s < sweep) {
          cs[i] = s;
          // Insertion sort by travelled angle, since the corners are visited in a fixed order that
          // need not match the sweep.
          int k = n++;
          while (k > 0 && cs[order[k - 1]] > s) {
            order[k] = order[k - 1];
            --k;
          }
          order[k] = i;
        }
      }
      const uint32_t ci = m.AddVert(c, MapUV(c, r, uv));
      uint32_t prev = m.AddVert(EdgePoint(r, start), MapUV(EdgePoint(r, start), r, uv));
      auto fanTo = [&](Vector2 p) {
        const uint32_t v = m.AddVert(p, MapUV(p, r, uv));
        m.AddTriangle(ci, prev, v);
        prev = v;
      };
      for (int k = 0; k < n; ++k) fanTo(corners[order[k]]);
      fanTo(EdgePoint(r, start + dir * sweep));
      return;
    }
  }
}

}  // namespace engine
