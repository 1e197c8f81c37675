// phonerun-appicons: draws every app's icon and upgraded icon from signed distances
// (discs, rounded boxes, capsules, polygons, arcs), anti-aliased, as 256 x 256 PNGs.
// An icon is a rounded tile with a two-colour gradient and a white glyph; the
// upgraded one glows, wears a gold frame and a gold star, and the fire and lightning
// glyphs come three at a time, as their apps then strike. Also the tutorial finger,
// the bonus offer's ad badge, the icons of the helpers on the road and the pictures
// of the president's call. Deterministic: the same build writes the same pixels.
//
//   phonerun-appicons <out-dir>           writes the set
//   phonerun-appicons --check <dir>       fails unless <dir> holds exactly what it would write
#include "../common/PngFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kSize = 256;
constexpr float kPi = 3.14159265f;

struct Rgba {
  float r, g, b, a;
};
Rgba Hex(uint32_t rgb, float a = 1.0f) {
  return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}
Rgba Mixed(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Shapes work in icon units: the tile spans -1..1 on both axes, y up.
using Sdf = std::function<float(float, float)>;
using Shade = std::function<Rgba(float, float)>;

struct Image {
  int w, h;
  std::vector<Rgba> px;
  Image(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_) * h_, Rgba{1, 1, 1, 0}) {}
  // Paints `shade` where `dist` is inside, with `soften` pixels of anti-aliasing (or blur).
  void Paint(const Sdf& dist, const Shade& shade, float soften = 1.2f) {
    const float unit = w * 0.5f;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const float u = (x + 0.5f) / unit - 1.0f, v = 1.0f - (y + 0.5f) / unit;
        const float d = dist(u, v) * unit;
        float cover = std::clamp(0.5f - d / soften, 0.0f, 1.0f);
        if (cover <= 0) continue;
        const Rgba c = shade(u, v);
        cover *= c.a;
        Rgba& p = px[static_cast<size_t>(y) * w + x];
        const float a = cover + p.a * (1 - cover);
        if (a <= 0) continue;
        p.r = (c.r * cover + p.r * p.a * (1 - cover)) / a;
        p.g = (c.g * cover + p.g * p.a * (1 - cover)) / a;
        p.b = (c.b * cover + p.b * p.a * (1 - cover)) / a;
        p.a = a;
      }
  }
  void Paint(const Sdf& dist, Rgba c, float soften = 1.2f) {
    Paint(dist, [c](float, float) { return c; }, soften);
  }
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> out(px.size() * 4);
    for (size_t i = 0; i < px.size(); ++i) {
      const float v[4] = {px[i].r, px[i].g, px[i].b, px[i].a};
      for (int k = 0; k < 4; ++k) out[i * 4 + k] = static_cast<uint8_t>(std::clamp(v[k], 0.0f, 1.0f) * 255.0f + 0.5f);
    }
    return out;
  }
};

// --- shapes ------------------------------------------------------------------

Sdf Disc(float cx, float cy, float r) {
  return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}
Sdf Box(float cx, float cy, float hx, float hy, float r = 0.0f) {
  return [=](float x, float y) {
    const float qx = std::fabs(x - cx) - (hx - r), qy = std::fabs(y - cy) - (hy - r);
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
  };
}
// A capsule from (ax, ay) to (bx, by) of radius r.
Sdf Stroke(float ax, float ay, float bx, float by, float r) {
  return [=](float x, float y) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - dx * t, py - dy * t) - r;
  };
}
// Any simple polygon (points in order).
Sdf Polygon(std::vector<std::pair<float, float>> pts) {
  return [pts](float x, float y) {
    float d = 1e9f, s = 1.0f;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      const float ex = pts[j].first - pts[i].first, ey = pts[j].second - pts[i].second;
      const float wx = x - pts[i].first, wy = y - pts[i].second;
      const float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
      d = std::min(d, std::hypot(wx - ex * t, wy - ey * t));
      const bool c1 = y >= pts[i].second, c2 = y < pts[j].second, c3 = ex * wy > ey * wx;
      if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * d;
  };
}
// A ring of radius r and half thickness t, kept between the angles a0..a1 (radians, from +x).
Sdf Arc(float cx, float cy, float r, float t, float a0, float a1) {
  return [=](float x, float y) {
    const float ring = std::fabs(std::hypot(x - cx, y - cy) - r) - t;
    float a = std::atan2(y - cy, x - cx);
    if (a < a0) a += 2 * kPi;
    if (a >= a0 && a <= a1) return ring;
    const auto end = [&](float ang) { return std::hypot(x - cx - r * std::cos(ang), y - cy - r * std::sin(ang)) - t; };
    return std::min(end(a0), end(a1));
  };
}
Sdf Star(float cx, float cy, float outer, float inner, float turn = 0.0f) {
  std::vector<std::pair<float, float>> pts;
  for (int i = 0; i < 10; ++i) {
    const float a = kPi / 2 + turn + i * kPi / 5, r = i % 2 ? inner : outer;
    pts.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
  }
  return Polygon(pts);
}
Sdf Union(Sdf a, Sdf b) {
  return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}
Sdf Union(std::vector<Sdf> parts) {
  return [parts](float x, float y) {
    float d = 1e9f;
    for (const Sdf& p : parts) d = std::min(d, p(x, y));
    return d;
  };
}
Sdf Minus(Sdf a, Sdf b) {
  return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}
Sdf Smooth(Sdf a, Sdf b, float k) {
  return [=](float x, float y) {
    const float da = a(x, y), db = b(x, y);
    const float h = std::clamp(0.5f + 0.5f * (db - da) / k, 0.0f, 1.0f);
    return db + (da - db) * h - k * h * (1 - h);
  };
}
// The shape moved by (dx, dy), scaled by s about the origin first, turned by `deg`.
Sdf Place(Sdf a, float dx, float dy, float s = 1.0f, float deg = 0.0f) {
  const float c = std::cos(-deg * kPi / 180), sn = std::sin(-deg * kPi / 180);
  return [=](float x, float y) {
    const float ux = (x - dx) / s, uy = (y - dy) / s;
    return a(ux * c - uy * sn, ux * sn + uy * c) * s;
  };
}

// --- glyphs (white marks on the tile, about -0.6..0.6) ------------------------

Sdf Flame() {
  Sdf body = Smooth(Disc(0, -0.2f, 0.42f), Polygon({{-0.3f, -0.05f}, {0.05f, 0.72f}, {0.34f, -0.1f}}), 0.12f);
  // Two tongues licking up the sides make it a flame, not a drop.
  body = Smooth(body, Polygon({{-0.42f, -0.16f}, {-0.4f, 0.42f}, {-0.16f, 0.08f}}), 0.1f);
  body = Smooth(body, Polygon({{0.42f, -0.2f}, {0.44f, 0.3f}, {0.2f, 0.04f}}), 0.1f);
  return Minus(body, Smooth(Disc(0.02f, -0.32f, 0.2f), Polygon({{-0.14f, -0.26f}, {0.06f, 0.16f}, {0.18f, -0.28f}}), 0.06f));
}
Sdf Bolt() {
  return Polygon({{0.12f, 0.72f}, {-0.36f, -0.02f}, {-0.04f, -0.02f}, {-0.16f, -0.72f}, {0.38f, 0.1f}, {0.06f, 0.1f}});
}
Sdf Controller() {  // a round-eared game pad with two eyes: the chat-and-play app
  const Sdf pad = Smooth(Box(0, -0.02f, 0.52f, 0.3f, 0.22f),
                         Union(Disc(-0.36f, -0.26f, 0.2f), Disc(0.36f, -0.26f, 0.2f)), 0.08f);
  return Minus(pad, Union(Disc(-0.2f, 0.0f, 0.1f), Disc(0.2f, 0.0f, 0.1f)));
}
Sdf Camera() {
  const Sdf body = Union(Box(0, -0.06f, 0.58f, 0.38f, 0.12f), Box(-0.16f, 0.36f, 0.2f, 0.1f, 0.05f));
  return Union(Minus(body, Disc(0.02f, -0.06f, 0.27f)), Disc(0.02f, -0.06f, 0.15f));
}
Sdf Clock() {
  return Union({Arc(0, 0, 0.5f, 0.07f, -kPi, kPi), Stroke(0, 0, 0, 0.32f, 0.06f), Stroke(0, 0, 0.24f, -0.12f, 0.06f),
                Disc(0, 0, 0.09f)});
}
Sdf JumpArrow() {
  return Union({Polygon({{0, 0.66f}, {-0.38f, 0.2f}, {-0.13f, 0.2f}, {-0.13f, -0.24f}, {0.13f, -0.24f}, {0.13f, 0.2f},
                         {0.38f, 0.2f}}),
                Box(0, -0.5f, 0.46f, 0.07f, 0.07f)});
}
Sdf Wifi() {
  const float a0 = kPi / 4, a1 = 3 * kPi / 4;
  return Union({Disc(0, -0.42f, 0.1f), Arc(0, -0.42f, 0.3f, 0.065f, a0, a1), Arc(0, -0.42f, 0.58f, 0.065f, a0, a1),
                Arc(0, -0.42f, 0.86f, 0.065f, a0, a1)});
}
Sdf Plane() {
  const Sdf body = Stroke(0, -0.55f, 0, 0.6f, 0.1f);
  const Sdf wings = Polygon({{-0.64f, -0.02f}, {-0.06f, 0.26f}, {0.06f, 0.26f}, {0.64f, -0.02f}, {0.64f, -0.14f},
                             {0.06f, 0.0f}, {-0.06f, 0.0f}, {-0.64f, -0.14f}});
  const Sdf tail = Polygon({{-0.26f, -0.6f}, {-0.04f, -0.42f}, {0.04f, -0.42f}, {0.26f, -0.6f}, {0.26f, -0.68f},
                            {-0.26f, -0.68f}});
  return Place(Union({body, wings, tail}), 0, 0, 1.0f, -35.0f);
}
Sdf Note() {
  return Union({Place(Box(0, 0, 0.17f, 0.12f, 0.12f), -0.28f, -0.38f, 1.0f, 20.0f),
                Place(Box(0, 0, 0.17f, 0.12f, 0.12f), 0.32f, -0.24f, 1.0f, 20.0f), Box(-0.14f, 0.08f, 0.05f, 0.46f),
                Box(0.46f, 0.22f, 0.05f, 0.46f), Polygon({{-0.19f, 0.54f}, {0.51f, 0.68f}, {0.51f, 0.5f}, {-0.19f, 0.36f}})});
}
Sdf Gauge() {
  return Union({Arc(0, -0.14f, 0.56f, 0.09f, -0.1f * kPi, 1.1f * kPi), Stroke(0, -0.14f, 0.3f, 0.28f, 0.07f),
                Disc(0, -0.14f, 0.13f), Box(0, -0.56f, 0.3f, 0.06f, 0.06f)});
}
Sdf ShootingStar() {
  return Union({Star(0.2f, 0.2f, 0.42f, 0.18f, -0.3f), Stroke(-0.62f, -0.44f, -0.08f, 0.02f, 0.06f),
                Stroke(-0.36f, -0.64f, 0.0f, -0.24f, 0.05f), Stroke(-0.68f, -0.12f, -0.24f, 0.2f, 0.04f)});
}
Sdf Ghost() {
  Sdf body = Union(Disc(0, 0.16f, 0.44f), Box(0, -0.16f, 0.44f, 0.34f));
  for (int i = 0; i < 3; ++i) body = Minus(body, Disc(-0.3f + i * 0.3f, -0.54f, 0.13f));
  return Minus(body, Union(Place(Box(0, 0, 0.07f, 0.11f, 0.07f), -0.16f, 0.18f), Place(Box(0, 0, 0.07f, 0.11f, 0.07f), 0.16f, 0.18f)));
}
Sdf Handset() {
  const Sdf grip = Arc(0.18f, 0.18f, 0.56f, 0.11f, 1.05f * kPi, 1.45f * kPi);
  const Sdf ends = Union(Place(Box(0, 0, 0.2f, 0.12f, 0.08f), -0.37f, 0.02f, 1.0f, -70.0f),
                         Place(Box(0, 0, 0.2f, 0.12f, 0.08f), 0.02f, -0.37f, 1.0f, -20.0f));
  return Union({grip, ends, Star(0.34f, 0.38f, 0.26f, 0.11f)});
}
Sdf Pin() {
  const Sdf drop = Smooth(Disc(0, 0.18f, 0.38f), Polygon({{-0.3f, 0.0f}, {0, -0.66f}, {0.3f, 0.0f}}), 0.06f);
  return Minus(drop, Disc(0, 0.18f, 0.15f));
}
Sdf Landscape() {
  const Sdf frame = Minus(Box(0, -0.04f, 0.62f, 0.38f, 0.1f), Box(0, -0.04f, 0.5f, 0.27f, 0.04f));
  const Sdf hills = Union(Polygon({{-0.5f, -0.31f}, {-0.16f, 0.12f}, {0.12f, -0.31f}}),
                          Polygon({{-0.04f, -0.31f}, {0.24f, 0.02f}, {0.5f, -0.31f}}));
  return Union({frame, hills, Disc(0.3f, 0.12f, 0.08f)});
}
Sdf Shapes() {
  return Union({Polygon({{-0.56f, -0.5f}, {-0.22f, 0.1f}, {0.12f, -0.5f}}), Disc(0.3f, 0.26f, 0.26f),
                Box(0.32f, -0.32f, 0.2f, 0.2f, 0.04f)});
}
Sdf Gear() {
  const Sdf teeth = [](float x, float y) {
    const float r = std::hypot(x, y), a = std::atan2(y, x);
    const float tooth = 0.5f + 0.5f * std::tanh(6.0f * std::cos(8.0f * a));
    return r - (0.46f + 0.14f * tooth);
  };
  return Minus(teeth, Disc(0, 0, 0.2f));
}
Sdf Bubble() {
  const Sdf bubble = Union(Disc(0, 0.06f, 0.56f), Polygon({{-0.5f, -0.62f}, {-0.4f, -0.16f}, {-0.1f, -0.4f}}));
  return Minus(bubble, Union({Disc(-0.24f, 0.06f, 0.08f), Disc(0, 0.06f, 0.08f), Disc(0.24f, 0.06f, 0.08f)}));
}

struct App {
  const char* name;
  uint32_t top, bottom;  // tile gradient
  Sdf (*glyph)();
  uint32_t ink;  // glyph colour
};

const App kApps[] = {
    {"Fire", 0xFF8A3D, 0xE8283A, Flame, 0xFFF4D6},         {"Elec", 0x5B6CFF, 0x2A1F8F, Bolt, 0xFFE94D},
    {"Discord", 0x8A94FF, 0x5865F2, Controller, 0xFFFFFF}, {"Photo", 0xFF7FB0, 0xD6336C, Camera, 0xFFFFFF},
    {"Time", 0x48E0D0, 0x1289A7, Clock, 0xFFFFFF},         {"Jump", 0x9BE35A, 0x2F9E44, JumpArrow, 0xFFFFFF},
    {"Wifi", 0x5AC8FA, 0x1C6ED8, Wifi, 0xFFFFFF},          {"Plane", 0x8FD3FF, 0x3B8BEB, Plane, 0xFFFFFF},
    {"Music", 0xFF6B8A, 0xC2185B, Note, 0xFFFFFF},         {"Speed", 0xFFD43B, 0xF08C00, Gauge, 0xFFFFFF},
    {"ShootingStar", 0x9D6BFF, 0x3B1A8C, ShootingStar, 0xFFE66D},
    {"Snap", 0xFFF27A, 0xF5C400, Ghost, 0xFFFFFF},         {"CallPresident", 0x51D88A, 0x1B8A4B, Handset, 0xFFFFFF},
    {"GPS", 0x6FE3A1, 0x1FA463, Pin, 0xFFFFFF},            {"Landscape", 0xFFB86B, 0xE8590C, Landscape, 0xFFFFFF},
    {"Shape", 0xFF8CE0, 0x9C36B5, Shapes, 0xFFFFFF},       {"Settings", 0xB8C2CC, 0x5C6773, Gear, 0xFFFFFF},
    {"WhatsPhone", 0x5BE584, 0x16A34A, Bubble, 0xFFFFFF},
};

Shade Gradient(Rgba top, Rgba bottom) {
  return [=](float, float v) { return Mixed(bottom, top, std::clamp((v + 1.0f) * 0.5f, 0.0f, 1.0f)); };
}

Rgba Brighter(Rgba c, float t) { return Mixed(c, {1, 1, 1, c.a}, t); }

Image Icon(const App& app, bool upgraded) {
  Image img(kSize, kSize);
  const Rgba top = Hex(app.top), bottom = Hex(app.bottom), ink = Hex(app.ink);
  const Sdf tile = Box(0, 0, 0.94f, 0.94f, 0.26f);
  img.Paint(Place(tile, 0, -0.03f), Rgba{0, 0, 0, 0.28f}, 6.0f);  // a soft drop under the tile
  if (upgraded) {
    img.Paint(tile, Gradient(Hex(0xFFF2A8), Hex(0xE09A12)));  // gold frame
    img.Paint(Box(0, 0, 0.82f, 0.82f, 0.18f), Gradient(Brighter(top, 0.15f), bottom));
  } else {
    img.Paint(tile, Gradient(top, bottom));
  }
  // A sheen over the upper half, as on a glass tile.
  img.Paint(Minus(upgraded ? Box(0, 0, 0.82f, 0.82f, 0.18f) : tile, Disc(0, -1.9f, 2.5f)), Rgba{1, 1, 1, 0.12f});

  std::vector<Sdf> marks;
  const std::string name = app.name;
  if (upgraded && (name == "Fire" || name == "Elec")) {
    // The upgraded fire and lightning apps strike three times: three glyphs.
    const Sdf g = app.glyph();
    marks = {Place(g, -0.42f, -0.12f, 0.62f, 14.0f), Place(g, 0.42f, -0.12f, 0.62f, -14.0f), Place(g, 0, 0.1f, 0.78f)};
  } else {
    marks = {upgraded ? Place(app.glyph(), 0, -0.02f, 0.9f) : app.glyph()};
  }
  for (const Sdf& m : marks) {
    if (upgraded) img.Paint(m, Rgba{1.0f, 0.95f, 0.6f, 0.75f}, 22.0f);  // glow
    img.Paint(Place(m, 0, -0.035f), Rgba{0, 0, 0, 0.22f}, 3.0f);           // shadow
    img.Paint(m, ink);
  }
  if (upgraded) {
    // The gold star of an upgraded app, top right, over the frame.
    img.Paint(Star(0.62f, 0.62f, 0.36f, 0.16f), Rgba{0.45f, 0.25f, 0.0f, 0.6f}, 5.0f);
    img.Paint(Star(0.62f, 0.62f, 0.34f, 0.15f), Rgba{1, 1, 1, 1});
    img.Paint(Star(0.62f, 0.62f, 0.27f, 0.12f), Gradient(Hex(0xFFF6B0), Hex(0xF2A900)));
  }
  return img;
}

Image Finger() {
  // A pointing hand, white with a dark outline, its fingertip at the top left.
  Image img(kSize, kSize);
  const Sdf hand = Union({Stroke(-0.22f, 0.62f, -0.22f, -0.1f, 0.13f), Box(0.06f, -0.34f, 0.36f, 0.34f, 0.18f),
                          Stroke(0.02f, 0.06f, 0.02f, -0.1f, 0.12f), Stroke(0.22f, 0.02f, 0.22f, -0.1f, 0.12f),
                          Stroke(0.4f, -0.04f, 0.4f, -0.14f, 0.11f), Stroke(-0.4f, -0.16f, -0.28f, -0.34f, 0.1f)});
  img.Paint(Place(hand, 0.03f, -0.04f), Rgba{0, 0, 0, 0.3f}, 6.0f);
  img.Paint([hand](float x, float y) { return hand(x, y) - 0.05f; }, Hex(0x2B2D42));
  img.Paint(hand, Hex(0xFFFFFF));
  return img;
}

Image AdBadge() {
  // The little "watch an ad" mark: a play triangle in a rounded screen.
  Image img(128, 128);
  img.Paint(Box(0, 0, 0.92f, 0.7f, 0.22f), Gradient(Hex(0xFFD43B), Hex(0xF59F00)));
  img.Paint(Polygon({{-0.22f, 0.36f}, {0.4f, 0.0f}, {-0.22f, -0.36f}}), Hex(0xFFFFFF));
  return img;
}

// --- the helpers on the road and the president's call ----------------------------

Sdf Crosshair() {  // the hunter: a scope's cross
  return Union({Arc(0, 0, 0.46f, 0.07f, -kPi, kPi), Stroke(0, 0.62f, 0, 0.2f, 0.06f), Stroke(0, -0.62f, 0, -0.2f, 0.06f),
                Stroke(0.62f, 0, 0.2f, 0, 0.06f), Stroke(-0.62f, 0, -0.2f, 0, 0.06f), Disc(0, 0, 0.08f)});
}
Sdf Ship() {  // the pirate: a hull with a mast and a sail
  const Sdf hull = Polygon({{-0.62f, -0.2f}, {0.62f, -0.2f}, {0.42f, -0.52f}, {-0.42f, -0.52f}});
  const Sdf sail = Polygon({{-0.02f, 0.66f}, {-0.02f, -0.08f}, {-0.5f, -0.08f}});
  const Sdf flag = Polygon({{0.06f, 0.66f}, {0.36f, 0.56f}, {0.06f, 0.46f}});
  return Union({hull, sail, flag, Box(0.02f, 0.24f, 0.035f, 0.44f)});
}
Sdf Sprinter() {  // the runner: a figure mid-stride
  return Union({Disc(0.16f, 0.5f, 0.14f), Stroke(0.08f, 0.3f, -0.06f, -0.08f, 0.09f), Stroke(-0.06f, -0.08f, 0.26f, -0.3f, 0.08f),
                Stroke(0.26f, -0.3f, 0.22f, -0.62f, 0.07f), Stroke(-0.06f, -0.08f, -0.34f, -0.36f, 0.08f),
                Stroke(-0.34f, -0.36f, -0.56f, -0.3f, 0.07f), Stroke(0.06f, 0.22f, 0.38f, 0.06f, 0.07f),
                Stroke(0.06f, 0.22f, -0.26f, 0.22f, 0.07f), Stroke(-0.26f, 0.22f, -0.4f, 0.0f, 0.06f)});
}
Sdf Mask() {  // the thief: a bandit's eye mask
  const Sdf band = Smooth(Disc(-0.28f, 0.02f, 0.26f), Disc(0.28f, 0.02f, 0.26f), 0.2f);
  const Sdf eyes = Union(Place(Box(0, 0, 0.11f, 0.06f, 0.06f), -0.26f, 0.04f, 1.0f, -8.0f),
                         Place(Box(0, 0, 0.11f, 0.06f, 0.06f), 0.26f, 0.04f, 1.0f, 8.0f));
  return Union(Minus(band, eyes), Union(Stroke(-0.5f, 0.04f, -0.7f, -0.22f, 0.05f), Stroke(0.5f, 0.04f, 0.7f, -0.22f, 0.05f)));
}

const App kHelpers[] = {
    {"HelperHunter", 0x8CC152, 0x3B6E22, Crosshair, 0xFFFFFF},
    {"HelperPirate", 0x4FC1E9, 0x1A4E8A, Ship, 0xFFFFFF},
    {"HelperRunner", 0xFFCE54, 0xE9573F, Sprinter, 0xFFFFFF},
    {"HelperThief", 0x656D78, 0x2B2D42, Mask, 0xFFFFFF},
};

Image President() {
  // The caller's portrait: a round frame, a stern face with grey hair and a red tie.
  Image img(kSize, kSize);
  img.Paint(Disc(0, 0, 0.96f), Rgba{0, 0, 0, 0.25f}, 6.0f);
  img.Paint(Disc(0, 0, 0.94f), Gradient(Hex(0xFFFFFF), Hex(0xD9DEE8)));
  img.Paint(Disc(0, 0, 0.84f), Gradient(Hex(0x7FB2FF), Hex(0x3B5BDB)));
  const Sdf suit = Box(0, -0.86f, 0.62f, 0.4f, 0.3f), inside = Disc(0, 0, 0.84f);
  img.Paint([suit, inside](float x, float y) { return std::max(suit(x, y), inside(x, y)); }, Hex(0x212842));
  img.Paint(Polygon({{-0.16f, -0.4f}, {0.16f, -0.4f}, {0, -0.72f}}), Hex(0xFFFFFF));
  img.Paint(Polygon({{-0.06f, -0.42f}, {0.06f, -0.42f}, {0.09f, -0.7f}, {0, -0.8f}, {-0.09f, -0.7f}}), Hex(0xE03131));
  img.Paint(Box(0, 0.06f, 0.36f, 0.44f, 0.34f), Hex(0xF6C9A4));  // face
  img.Paint(Smooth(Box(0, 0.46f, 0.42f, 0.14f, 0.12f), Union(Disc(-0.36f, 0.3f, 0.12f), Disc(0.36f, 0.3f, 0.12f)), 0.08f),
            Hex(0xE9ECEF));  // hair
  img.Paint(Union(Disc(-0.14f, 0.12f, 0.05f), Disc(0.14f, 0.12f, 0.05f)), Hex(0x212529));
  img.Paint(Union(Stroke(-0.22f, 0.24f, -0.06f, 0.21f, 0.025f), Stroke(0.22f, 0.24f, 0.06f, 0.21f, 0.025f)), Hex(0x868E96));
  img.Paint(Stroke(-0.1f, -0.14f, 0.1f, -0.14f, 0.025f), Hex(0xA6554A));
  return img;
}

Sdf SpeechBubble() {
  return Smooth(Box(0, 0.12f, 0.92f, 0.62f, 0.4f), Polygon({{-0.5f, -0.4f}, {-0.62f, -0.92f}, {-0.1f, -0.4f}}), 0.06f);
}

Image RedButtonBubble() {
  // "Press the red button?": a white speech bubble holding a big red push button.
  Image img(kSize, kSize);
  const Sdf b = SpeechBubble();
  img.Paint(Place(b, 0, -0.04f), Rgba{0, 0, 0, 0.3f}, 6.0f);
  img.Paint(b, Hex(0xFFFFFF));
  img.Paint(Box(0, -0.04f, 0.46f, 0.1f, 0.08f), Hex(0x495057));  // the base
  img.Paint(Minus(Disc(0, 0.12f, 0.36f), Box(0, -0.6f, 1.0f, 0.66f)), Gradient(Hex(0xFF6B6B), Hex(0xC92A2A)));
  img.Paint(Disc(-0.12f, 0.3f, 0.08f), Rgba{1, 1, 1, 0.6f});
  return img;
}

Image AnswerBubble() {
  // The president's answer: a golden bubble; the words are a label over it.
  Image img(kSize, kSize);
  const Sdf b = Place(SpeechBubble(), 0, 0, 1.0f, 0.0f);
  const Sdf mirrored = [b](float x, float y) { return b(-x, y); };
  img.Paint(Place(mirrored, 0, -0.04f), Rgba{0, 0, 0, 0.3f}, 6.0f);
  img.Paint(mirrored, Gradient(Hex(0xFFF3BF), Hex(0xFFD43B)));
  return img;
}

bool g_check = false;

bool Save(const std::string& dir, const std::string& name, const Image& img) {
  return phonerun_tools::WriteOrCheckPng(dir + "/" + name + ".png", img.w, img.h, img.Bytes(), g_check);
}

}  // namespace

int main(int argc, char** argv) {
  g_check = argc == 3 && std::string(argv[1]) == "--check";
  if (argc != 2 && !g_check) {
    std::fprintf(stderr, "usage: phonerun-appicons <out-dir> | --check <dir>\n");
    return 2;
  }
  const std::string dir = argv[argc - 1];
  bool ok = true;
  for (const App& app : kApps) {
    ok &= Save(dir, app.name, Icon(app, false));
    ok &= Save(dir, std::string(app.name) + "Up", Icon(app, true));
  }
  ok &= Save(dir, "Finger", Finger());
  ok &= Save(dir, "AdBadge", AdBadge());
  for (const App& helper : kHelpers) ok &= Save(dir, helper.name, Icon(helper, false));
  ok &= Save(dir, "President", President());
  ok &= Save(dir, "BubbleRedButton", RedButtonBubble());
  ok &= Save(dir, "BubbleAnswer", AnswerBubble());
  if (!ok && g_check) std::fprintf(stderr, "the icons differ from the generator: run phonerun-appicons %s\n", dir.c_str());
  return ok ? 0 : 1;
}
