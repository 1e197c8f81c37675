// phonerun-uisprites: draws the UI toolkit's own sprites from signed distances
// (rounded rectangles, circles, rings), anti-aliased, white so that an image's
// colour tints them, and writes each as a PNG with a ".sprite" sidecar naming its
// nine-slice border. Deterministic: the same build writes the same pixels.
//
//   phonerun-uisprites <out-dir>           writes the set
//   phonerun-uisprites --check <dir>       fails unless <dir> holds exactly what it would write
#include <stb_image.h>
#include <stb_image_write.h>

#include <fstream>
#include <sstream>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Rgba {
  float r, g, b, a;
};

struct Image {
  int w, h;
  std::vector<Rgba> px;
  Image(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_) * h_, Rgba{1, 1, 1, 0}) {}
  // Paints `c` over the image with coverage from the shape's distance (negative inside).
  void Paint(const std::function<float(float, float)>& dist, Rgba c, float soften = 1.0f) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const float d = dist(x + 0.5f, y + 0.5f);
        const float cover = std::clamp(0.5f - d / soften, 0.0f, 1.0f) * c.a;
        if (cover <= 0) continue;
        Rgba& p = px[static_cast<size_t>(y) * w + x];
        const float a = cover + p.a * (1 - cover);
        if (a <= 0) continue;
        p.r = (c.r * cover + p.r * p.a * (1 - cover)) / a;
        p.g = (c.g * cover + p.g * p.a * (1 - cover)) / a;
        p.b = (c.b * cover + p.b * p.a * (1 - cover)) / a;
        p.a = a;
      }
  }
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> out(px.size() * 4);
    for (size_t i = 0; i < px.size(); ++i) {
      const Rgba& p = px[i];
      const float v[4] = {p.r, p.g, p.b, p.a};
      for (int k = 0; k < 4; ++k) out[i * 4 + k] = static_cast<uint8_t>(std::clamp(v[k], 0.0f, 1.0f) * 255.0f + 0.5f);
    }
    return out;
  }
  bool Write(const std::string& path) const {
    const std::vector<uint8_t> out = Bytes();
    return stbi_write_png(path.c_str(), w, h, 4, out.data(), w * 4) != 0;
  }
  // Whether the PNG at `path` holds these pixels.
  bool Matches(const std::string& path) const {
    int pw = 0, ph = 0, n = 0;
    uint8_t* got = stbi_load(path.c_str(), &pw, &ph, &n, 4);
    if (!got) return false;
    const std::vector<uint8_t> want = Bytes();
    const bool same = pw == w && ph == h && std::equal(want.begin(), want.end(), got);
    stbi_image_free(got);
    return same;
  }
};

// Distance to a rounded box centred at (cx, cy) with half size (hx, hy) and corner radius r.
std::function<float(float, float)> RoundBox(float cx, float cy, float hx, float hy, float r) {
  return [=](float x, float y) {
    const float qx = std::fabs(x - cx) - (hx - r), qy = std::fabs(y - cy) - (hy - r);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
  };
}

std::function<float(float, float)> Ring(std::function<float(float, float)> shape, float thickness) {
  return [=](float x, float y) { return std::fabs(shape(x, y) + thickness * 0.5f) - thickness * 0.5f; };
}

using Shape = std::function<float(float, float)>;

Shape Union(Shape a, Shape b) {
  return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}
Shape Minus(Shape a, Shape b) {
  return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}
Shape Disc(float cx, float cy, float r) {
  return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}
// A polygon's signed distance (points in order, either winding), rounded by `round`.
Shape Polygon(std::vector<std::pair<float, float>> v, float round = 0) {
  return [=](float px, float py) {
    float d = (px - v[0].first) * (px - v[0].first) + (py - v[0].second) * (py - v[0].second);
    float sign = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
      const float ex = v[j].first - v[i].first, ey = v[j].second - v[i].second;
      const float wx = px - v[i].first, wy = py - v[i].second;
      const float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
      const float bx = wx - ex * t, by = wy - ey * t;
      d = std::min(d, bx * bx + by * by);
      const bool c1 = py >= v[i].second, c2 = py < v[j].second, c3 = ex * wy > ey * wx;
      if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
    }
    return sign * std::sqrt(d) - round;
  };
}
// A box of half size (hx, hy) turned by `deg` about (cx, cy).
Shape TurnedBox(float cx, float cy, float hx, float hy, float deg, float r) {
  const float a = deg * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
  Shape box = RoundBox(0, 0, hx, hy, r);
  return [=](float x, float y) {
    const float dx = x - cx, dy = y - cy;
    return box(dx * c + dy * s, -dx * s + dy * c);
  };
}
// An arc of radius `radius` and width `thickness` from angle a0 to a1 (degrees,
// counter-clockwise on screen, 0 pointing right), with round ends.
Shape Arc(float cx, float cy, float radius, float thickness, float a0, float a1) {
  const float r0 = a0 * 3.14159265f / 180.0f, r1 = a1 * 3.14159265f / 180.0f;
  const float e0x = cx + radius * std::cos(r0), e0y = cy - radius * std::sin(r0);
  const float e1x = cx + radius * std::cos(r1), e1y = cy - radius * std::sin(r1);
  return [=](float x, float y) {
    float ang = std::atan2(-(y - cy), x - cx);
    while (ang < r0) ang += 2 * 3.14159265f;
    if (ang <= r1) return std::fabs(std::hypot(x - cx, y - cy) - radius) - thickness * 0.5f;
    return std::min(std::hypot(x - e0x, y - e0y), std::hypot(x - e1x, y - e1y)) - thickness * 0.5f;
  };
}

bool g_check = false;

std::string Meta(int border) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "{\"border\": [%d, %d, %d, %d], \"pivot\": [0.5, 0.5], \"pixelsPerUnit\": 100}\n",
                border, border, border, border);
  return buf;
}

bool Check(const std::string& dir, const std::string& name, const Image& img, int border) {
  const std::string png = dir + "/" + name + ".png", meta = dir + "/" + name + ".sprite";
  std::ifstream in(meta);
  std::stringstream text;
  text << in.rdbuf();
  const bool ok = img.Matches(png) && in && text.str() == Meta(border);
  std::printf("%s %s\n", ok ? "ok  " : "STALE", png.c_str());
  return ok;
}

bool Save(const std::string& dir, const std::string& name, const Image& img, int border) {
  if (g_check) return Check(dir, name, img, border);
  const std::string png = dir + "/" + name + ".png";
  if (!img.Write(png)) {
    std::fprintf(stderr, "cannot write %s\n", png.c_str());
    return false;
  }
  const std::string meta = dir + "/" + name + ".sprite";
  FILE* f = std::fopen(meta.c_str(), "w");
  if (!f) {
    std::fprintf(stderr, "cannot write %s\n", meta.c_str());
    return false;
  }
  std::fputs(Meta(border).c_str(), f);
  std::fclose(f);
  std::printf("%s (%dx%d, border %d)\n", png.c_str(), img.w, img.h, border);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  g_check = argc == 3 && std::string(argv[1]) == "--check";
  if (argc != 2 && !g_check) {
    std::fprintf(stderr, "usage: phonerun-uisprites <out-dir> | --check <dir>\n");
    return 2;
  }
  const std::string dir = argv[argc - 1];
  stbi_flip_vertically_on_write(0);
  bool ok = true;
  const Rgba white{1, 1, 1, 1};

  // Panel: a plain rounded card; corners of radius 40 in a 128 square.
  {
    Image img(128, 128);
    img.Paint(RoundBox(64, 64, 63, 63, 40), white);
    ok &= Save(dir, "Panel", img, 48);
  }
  // Button: a rounded face over a darker lip, so a tinted button reads as raised.
  {
    Image img(128, 128);
    img.Paint(RoundBox(64, 64, 63, 63, 36), {0.72f, 0.72f, 0.76f, 1});
    img.Paint(RoundBox(64, 60, 63, 59, 36), white);  // image rows run top-down: the lip shows at the bottom
    ok &= Save(dir, "Button", img, 48);
  }
  // Frame: the outline of a panel, for gauges and highlighted cards.
  {
    Image img(128, 128);
    img.Paint(Ring(RoundBox(64, 64, 63, 63, 40), 8), white);
    ok &= Save(dir, "Frame", img, 48);
  }
  // Shadow: a soft dark blur to put under cards and buttons.
  {
    Image img(128, 128);
    img.Paint(RoundBox(64, 64, 44, 44, 28), {0, 0, 0, 0.55f}, 36.0f);
    ok &= Save(dir, "Shadow", img, 60);
  }
  // Circle: a disc, for round buttons, badges and radial gauges.
  {
    Image img(128, 128);
    img.Paint([](float x, float y) { return std::hypot(x - 64, y - 64) - 63; }, white);
    ok &= Save(dir, "Circle", img, 0);
  }
  // Pill: fully rounded ends, for gauges and tags.
  {
    Image img(128, 64);
    img.Paint(RoundBox(64, 32, 63, 31, 31), white);
    ok &= Save(dir, "Pill", img, 31);
  }
  // Icons for the menus' buttons, 128 squares drawn white with a little margin.
  // Play: a rounded triangle pointing right.
  {
    Image img(128, 128);
    img.Paint(Polygon({{40, 24}, {104, 64}, {40, 104}}, 6), white);
    ok &= Save(dir, "IconPlay", img, 0);
  }
  // Gear: eight teeth round a hub with a hole.
  {
    Image img(128, 128);
    Shape gear = Disc(64, 64, 38);
    for (int i = 0; i < 8; ++i) {
      const float a = i * 45.0f, r = a * 3.14159265f / 180.0f;
      gear = Union(gear, TurnedBox(64 + 44 * std::cos(r), 64 + 44 * std::sin(r), 12, 11, a, 3));
    }
    img.Paint(Minus(gear, Disc(64, 64, 17)), white);
    ok &= Save(dir, "IconGear", img, 0);
  }
  // Case: a phone seen from the front, for the skins.
  {
    Image img(128, 128);
    img.Paint(Ring(RoundBox(64, 64, 34, 54, 14), 10), white);
    img.Paint(RoundBox(64, 20, 10, 3, 3), white);
    img.Paint(Disc(64, 100, 5), white);
    ok &= Save(dir, "IconCase", img, 0);
  }
  // Home: a house with a door, for leaving the run.
  {
    Image img(128, 128);
    Shape house = Union(Polygon({{64, 14}, {118, 62}, {10, 62}}, 3), RoundBox(64, 82, 38, 34, 6));
    img.Paint(Minus(house, RoundBox(64, 98, 12, 22, 4)), white);
    ok &= Save(dir, "IconHome", img, 0);
  }
  // Retry: a circling arrow.
  {
    Image img(128, 128);
    img.Paint(Union(Arc(64, 66, 38, 14, 100, 400), Polygon({{50, 6}, {84, 28}, {50, 50}}, 2)), white);
    ok &= Save(dir, "IconRetry", img, 0);
  }
  // Video: a camera, for the choices that play a rewarded ad.
  {
    Image img(128, 128);
    img.Paint(Union(RoundBox(52, 64, 42, 32, 10), Polygon({{88, 64}, {122, 40}, {122, 88}}, 3)), white);
    ok &= Save(dir, "IconVideo", img, 0);
  }
  // Battery: an outline lying on its side with its terminal on the right; the
  // gauge fills the space inside.
  {
    Image img(160, 96);
    img.Paint(Union(Ring(RoundBox(74, 48, 66, 40, 16), 10), RoundBox(148, 48, 8, 16, 4)), white);
    ok &= Save(dir, "Battery", img, 0);
  }
  // Loader: three quarters of a ring with round ends, turned by the ads overlay.
  {
    Image img(128, 128);
    img.Paint(Arc(64, 64, 50, 16, 0, 270), white);
    ok &= Save(dir, "Loader", img, 0);
  }
  // The padlock of a locked app on the win menu's road, in three pieces that the
  // unlock pulls apart: the body, the shackle above it (rising when it opens) and
  // the keyhole core (dropping). The shackle's legs reach into the body.
  {
    Image img(128, 112);
    img.Paint(RoundBox(64, 56, 63, 55, 22), white);
    ok &= Save(dir, "LockBody", img, 0);
  }
  {
    Image img(128, 128);
    const Shape arch = Arc(64, 58, 38, 18, 0, 180);
    const Shape legs = Union(RoundBox(26, 94, 9, 36, 4), RoundBox(102, 94, 9, 36, 4));
    img.Paint(Union(arch, legs), white);
    ok &= Save(dir, "LockShackle", img, 0);
  }
  {
    Image img(64, 64);
    img.Paint(Union(Disc(32, 24, 13), Polygon({{25, 28}, {39, 28}, {44, 56}, {20, 56}}, 2)), white);
    ok &= Save(dir, "LockCore", img, 0);
  }
  // Arrow: a chevron pointing right, for browsing; the left one is the same turned round.
  {
    Image img(128, 128);
    img.Paint(Polygon({{38, 14}, {62, 14}, {106, 64}, {62, 114}, {38, 114}, {82, 64}}, 4), white);
    ok &= Save(dir, "Arrow", img, 0);
  }
  // Star: five points, for the win menu's title.
  {
    Image img(128, 128);
    std::vector<std::pair<float, float>> pts;
    for (int i = 0; i < 10; ++i) {
      const float a = (-90.0f + i * 36.0f) * 3.14159265f / 180.0f, r = i % 2 ? 24.0f : 60.0f;
      pts.push_back({64 + r * std::cos(a), 68 + r * std::sin(a)});
    }
    img.Paint(Polygon(pts, 4), white);
    ok &= Save(dir, "Star", img, 0);
  }
  // Wallpaper: the phone's lit home screen behind the apps, deep blue at the top to a
  // bright violet and teal glow below, with two soft light discs. Coloured, not white:
  // shown as drawn.
  {
    Image img(128, 256);
    for (int y = 0; y < img.h; ++y)
      for (int x = 0; x < img.w; ++x) {
        const float t = static_cast<float>(y) / static_cast<float>(img.h - 1);
        const float u = static_cast<float>(x) / static_cast<float>(img.w - 1);
        Rgba& p = img.px[static_cast<size_t>(y) * img.w + x];
        p = {0.16f + 0.42f * t + 0.08f * u, 0.22f + 0.18f * t + 0.22f * u * t, 0.62f + 0.3f * t - 0.1f * u, 1};
      }
    img.Paint(Disc(30, 200, 70), {1.0f, 0.55f, 0.85f, 0.35f}, 60.0f);
    img.Paint(Disc(110, 70, 60), {0.45f, 0.95f, 1.0f, 0.3f}, 50.0f);
    ok &= Save(dir, "Wallpaper", img, 0);
  }
  // Signal: four rising bars, for the phone's status strip.
  {
    Image img(128, 96);
    for (int i = 0; i < 4; ++i) {
      const float h = 18.0f + 24.0f * static_cast<float>(i);
      img.Paint(RoundBox(20 + 29.0f * static_cast<float>(i), 92 - h / 2, 10, h / 2, 4), white);
    }
    ok &= Save(dir, "IconSignal", img, 0);
  }
  if (!ok && g_check) std::fprintf(stderr, "the sprites differ from the generator: run phonerun-uisprites %s\n", dir.c_str());
  return ok ? 0 : 1;
}
