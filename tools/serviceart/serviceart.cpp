// phonerun-serviceart: draws the service screens' pictures — a flag per language
// of the text tables (Sprites/I18n/<code>.png) and the white icons of the
// settings panel and the no-network overlay (Sprites/Services/<name>.png), which
// an image's colour tints. Shapes are sampled 4 x 4 per pixel, so edges are
// smooth; the same build writes the same pixels.
//
//   phonerun-serviceart <sprites-dir>           writes the set
//   phonerun-serviceart --check <sprites-dir>   fails unless the directory holds exactly that
#include "../common/PngFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Builds each flag and icon as a float RGBA canvas, samples shapes onto it, and hands the result
// to the shared PNG helper, which writes it or compares it with the file on disk. A Shape is a
// predicate telling whether a point lies inside, so new figures are made by combining lambdas.
// Drawing functions layer Fill, Erase and Mask calls, and later calls act on what earlier ones
// left. Flags pass through Finish before saving, while icons are saved as drawn. main must set
// g_check before the first Save, which reads it to choose between the two modes.
constexpr float kPi = 3.14159265f;

struct Rgba {
  float r, g, b, a;
};

// Takes 0xRRGGBB, so 0xC8102E becomes 200/255, 16/255 and 46/255; alpha is passed separately.
Rgba Hex(unsigned rgb, float a = 1) {
  return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}

using Shape = std::function<bool(float, float)>;

// Pixels are stored row by row from the top, with colour not multiplied by alpha. They start as
// transparent white.
struct Picture {
  int w, h;
  std::vector<Rgba> px;
  Picture(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_) * h_, Rgba{1, 1, 1, 0}) {}

  // Returns the share of 16 sample points that fall inside the shape. Samples sit at offsets
  // 0.125, 0.375, 0.625 and 0.875 on each axis, so 8 hits give 0.5.
  static float Coverage(const Shape& s, int x, int y) {
    int in = 0;
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i) in += s(x + (i + 0.5f) / 4.0f, y + (j + 0.5f) / 4.0f);
    return in / 16.0f;
  }
  // Paints `c` over the picture where `s` holds (rows run top-down, y grows down).
  void Fill(const Shape& s, Rgba c) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const float cover = Coverage(s, x, y) * c.a;
        // Besides saving work, this keeps the divisions below from dividing by zero: past this
        // point a is above 0.
        if (cover <= 0) continue;
        Rgba& p = px[static_cast<size_t>(y) * w + x];
        // Source-over blending with unmultiplied colour, hence the division by the new alpha.
        // White at cover 0.5 over opaque black gives a = 0.5 + 1 * 0.5 = 1 and r = 0.5.
        const float a = cover + p.a * (1 - cover);
        p.r = (c.r * cover + p.r * p.a * (1 - cover)) / a;
        p.g = (c.g * cover + p.g * p.a * (1 - cover)) / a;
        p.b = (c.b * cover + p.b * p.a * (1 - cover)) / a;
        p.a = a;
      }
  }
  // Clears what lies inside `s` (a gap around a stroke drawn next).
  void Erase(const Shape& s) {
    // Only alpha shrinks; the colour stays in the pixel, weighted by whatever alpha is left when
    // something is filled over it.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) px[static_cast<size_t>(y) * w + x].a *= 1 - Coverage(s, x, y);
  }
  // Keeps only what lies inside `s`.
  void Mask(const Shape& s) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) px[static_cast<size_t>(y) * w + x].a *= Coverage(s, x, y);
  }
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> out(px.size() * 4);
    for (size_t i = 0; i < px.size(); ++i) {
      const float v[4] = {px[i].r, px[i].g, px[i].b, px[i].a};
      // Adding 0.5 before the cast rounds to nearest instead of truncating: 0.5 becomes 127.5 +
      // 0.5 = 128.
      for (int k = 0; k < 4; ++k) out[i * 4 + k] = static_cast<uint8_t>(std::clamp(v[k], 0.0f, 1.0f) * 255.0f + 0.5f);
    }
    return out;
  }
};

Shape Rect(float x0, float y0, float x1, float y1) {
  // The far edges are excluded, so two rectangles that share an edge never both claim a sample on
  // it.
  return [=](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
}
Shape Disc(float cx, float cy, float r) {
  return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r; };
}
// A stroke from a to b with round ends, `half` wide on each side.
Shape Segment(float ax, float ay, float bx, float by, float half) {
  return [=](float x, float y) {
    const float dx = bx - ax, dy = by - ay;
    // Projects the point on the stroke's line and clamps to its ends, which is what rounds them.
    // The two ends must differ, because the squared length is the divisor.
    const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    const float px = ax + t * dx - x, py = ay + t * dy - y;
    return px * px + py * py < half * half;
  };
}
Shape RoundBox(float x0, float y0, float x1, float y1, float r) {
  return [=](float x, float y) {
    // Finds the nearest point of the box shrunk by r; the distance to it matters only near
    // corners. r may be at most half the shorter side, or the clamp bounds cross. A box 5 high
    // with r = 2.5 is just within that limit.
    const float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
    return x >= x0 && x < x1 && y >= y0 && y < y1 && (x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r;
  };
}
// A band between radii r0 and r1 around (cx, cy), within `spread` radians either
// side of the direction `facing` (0: right, pi/2: up on screen).
Shape Arc(float cx, float cy, float r0, float r1, float facing, float spread) {
  return [=](float x, float y) {
    // dy is flipped because y grows downwards, so positive angles point up on screen.
    const float dx = x - cx, dy = cy - y;
    const float d = std::sqrt(dx * dx + dy * dy);
    if (d < r0 || d >= r1) return false;
    // The difference can leave the range -pi..pi and is wrapped back. With facing pi/2, a point at
    // -3pi/4 gives -5pi/4, which wraps to 3pi/4.
    float a = std::atan2(dy, dx) - facing;
    while (a > kPi) a -= 2 * kPi;
    while (a < -kPi) a += 2 * kPi;
    return std::fabs(a) <= spread;
  };
}
// A convex polygon, corners in order (either winding).
Shape Convex(std::vector<std::pair<float, float>> p) {
  return [p](float x, float y) {
    int sign = 0;
    for (size_t i = 0; i < p.size(); ++i) {
      const auto [ax, ay] = p[i];
      const auto [bx, by] = p[(i + 1) % p.size()];
      // The cross product's sign tells which side of the edge the point is on. Inside, all nonzero
      // signs agree; zero means on the edge's line and decides nothing.
      const float c = (bx - ax) * (y - ay) - (by - ay) * (x - ax);
      const int s = c > 0 ? 1 : (c < 0 ? -1 : 0);
      if (s != 0) {
        if (sign != 0 && s != sign) return false;
        sign = s;
      }
    }
    return true;
  };
}
// Filling a union counts each sample once, so soft edges where parts overlap are not blended twice
// as they would be with separate fills.
Shape Union(std::vector<Shape> parts) {
  return [parts](float x, float y) {
    for (const auto& s : parts)
      if (s(x, y)) return true;
    return false;
  };
}

// Flags are 120 x 80 with rounded corners and a faint rim, so a white band still
// reads against the white panel.
constexpr int kFlagW = 120, kFlagH = 80;

Picture Stripes(bool vertical, std::vector<Rgba> bands) {
  Picture p(kFlagW, kFlagH);
  const float n = static_cast<float>(bands.size());
  for (size_t i = 0; i < bands.size(); ++i) {
    // Bands split the flag evenly: three vertical ones meet at about x = 40 and x = 80.
    const float a = i / n, b = (i + 1) / n;
    p.Fill(vertical ? Rect(a * kFlagW, 0, b * kFlagW, kFlagH) : Rect(0, a * kFlagH, kFlagW, b * kFlagH), bands[i]);
  }
  return p;
}

Picture UnionFlag() {
  Picture p(kFlagW, kFlagH);
  const float w = kFlagW, h = kFlagH, u = h / 30.0f;  // the flag's own unit: a thirtieth of its height
  p.Fill(Rect(0, 0, w, h), Hex(0x012169));
  // Layer order matters: white diagonals, thinner red ones, then the white upright cross, which
  // covers the diagonals' centre, and the red cross on top. With u = 80/30, the white diagonals
  // reach 8 pixels either side of their line.
  p.Fill(Union({Segment(0, 0, w, h, 3 * u), Segment(w, 0, 0, h, 3 * u)}), Hex(0xFFFFFF));
  p.Fill(Union({Segment(0, 0, w, h, 1 * u), Segment(w, 0, 0, h, 1 * u)}), Hex(0xC8102E));
  p.Fill(Union({Rect(0, h / 2 - 5 * u, w, h / 2 + 5 * u), Rect(w / 2 - 5 * u, 0, w / 2 + 5 * u, h)}), Hex(0xFFFFFF));
  p.Fill(Union({Rect(0, h / 2 - 3 * u, w, h / 2 + 3 * u), Rect(w / 2 - 3 * u, 0, w / 2 + 3 * u, h)}), Hex(0xC8102E));
  return p;
}

Picture Portugal() {
  Picture p(kFlagW, kFlagH);
  const float split = kFlagW * 0.4f, cy = kFlagH * 0.5f;
  p.Fill(Rect(0, 0, split, kFlagH), Hex(0x046A38));
  p.Fill(Rect(split, 0, kFlagW, kFlagH), Hex(0xDA291C));
  p.Fill(Disc(split, cy, 18), Hex(0xFFE900));
  // Radius 13 over 18 leaves a yellow ring 5 pixels wide.
  p.Fill(Disc(split, cy, 13), Hex(0xDA291C));
  p.Fill(RoundBox(split - 8, cy - 10, split + 8, cy + 11, 5), Hex(0xFFFFFF));
  p.Fill(RoundBox(split - 5, cy - 7, split + 5, cy + 8, 3), Hex(0x002D72));
  return p;
}

Picture Spain() {
  Picture p(kFlagW, kFlagH);
  p.Fill(Rect(0, 0, kFlagW, kFlagH), Hex(0xAA151B));
  p.Fill(Rect(0, kFlagH * 0.25f, kFlagW, kFlagH * 0.75f), Hex(0xF1BF00));
  return p;
}

void Finish(Picture& flag) {
  // The rim's inner box is inset by 2 with radius 8 = 10 - 2, so both corners share a centre and
  // the rim keeps its width around the curve.
  const Shape outer = RoundBox(0, 0, kFlagW, kFlagH, 10);
  flag.Mask(outer);
  flag.Fill([outer](float x, float y) { return outer(x, y) && !RoundBox(2, 2, kFlagW - 2, kFlagH - 2, 8)(x, y); },
            Hex(0x000000, 0.22f));
}

// Icons: 128 x 128, white, drawn inside a 12-pixel margin.
constexpr int kIcon = 128;
const Rgba kWhite{1, 1, 1, 1};

Picture Sound() {
  Picture p(kIcon, kIcon);
  p.Fill(RoundBox(18, 48, 44, 80, 4), kWhite);
  // Starts at x = 40, inside the box that ends at 44, so the box's rounded right corners are
  // hidden.
  p.Fill(Convex({{40, 48}, {68, 24}, {68, 104}, {40, 80}}), kWhite);
  p.Fill(Arc(68, 64, 16, 26, 0, 0.8f), kWhite);
  p.Fill(Arc(68, 64, 34, 44, 0, 0.85f), kWhite);
  return p;
}

Picture Music() {
  Picture p(kIcon, kIcon);
  p.Fill(Disc(40, 94, 15), kWhite);
  p.Fill(Disc(92, 82, 15), kWhite);
  // The stem ends at x = 55 = 40 + 15, flush with the right side of its note head; the second stem
  // does the same at 107.
  p.Fill(Rect(47, 28, 55, 94), kWhite);
  p.Fill(Rect(99, 16, 107, 82), kWhite);
  p.Fill(Convex({{47, 28}, {107, 14}, {107, 32}, {47, 46}}), kWhite);
  return p;
}

Picture Vibration() {
  Picture p(kIcon, kIcon);
  p.Fill([](float x, float y) { return RoundBox(40, 18, 88, 110, 10)(x, y) && !RoundBox(48, 26, 80, 102, 4)(x, y); },
         kWhite);
  p.Fill(RoundBox(56, 92, 72, 97, 2.5f), kWhite);
  for (float side : {1.0f, -1.0f}) {
    // Mirrors the zigzag about the centre x = 64: a and b are 100 and 112 on the right, 28 and 16
    // on the left.
    const float a = 64 + side * 36, b = 64 + side * 48;
    p.Fill(Union({Segment(a, 40, b, 52, 4), Segment(b, 52, a, 64, 4), Segment(a, 64, b, 76, 4),
                  Segment(b, 76, a, 88, 4)}),
           kWhite);
  }
  return p;
}

Picture NoWifi() {
  Picture p(kIcon, kIcon);
  const float cx = 64, cy = 100, up = kPi / 2, spread = kPi / 4;
  p.Fill(Disc(cx, cy, 9), kWhite);
  p.Fill(Arc(cx, cy, 22, 33, up, spread), kWhite);
  p.Fill(Arc(cx, cy, 44, 55, up, spread), kWhite);
  p.Fill(Arc(cx, cy, 66, 77, up, spread), kWhite);
  // Must come after the arcs and before the stroke. Half-width 13 against 6 leaves a clear gap of
  // 7 pixels on each side.
  p.Erase(Segment(20, 18, 108, 106, 13));
  p.Fill(Segment(20, 18, 108, 106, 6), kWhite);
  return p;
}

// The mark laid over a switch's icon while it is off.
Picture Slash() {
  Picture p(kIcon, kIcon);
  p.Fill(Segment(22, 22, 106, 106, 9), kWhite);
  return p;
}

Picture Cross() {
  Picture p(kIcon, kIcon);
  p.Fill(Union({Segment(36, 36, 92, 92, 10), Segment(92, 36, 36, 92, 10)}), kWhite);
  return p;
}

Picture Gear() {
  Picture p(kIcon, kIcon);
  p.Fill(
      [](float x, float y) {
        const float dx = x - 64, dy = y - 64, r = std::sqrt(dx * dx + dy * dy);
        if (r < 18) return false;
        if (r < 40) return true;
        if (r >= 54) return false;
        // Folds the angle into one of eight 45-degree sectors, each with a tooth 0.2 radians
        // either side of its middle. Adding 2 pi first keeps the value positive, since fmod keeps
        // the sign of its input.
        float a = std::fmod(std::atan2(dy, dx) + 2 * kPi, kPi / 4);
        return std::fabs(a - kPi / 8) < 0.2f;
      },
      kWhite);
  return p;
}

bool g_check = false;

bool Save(const std::string& dir, const std::string& name, const Picture& pic) {
  return phonerun_tools::WriteOrCheckPng(dir + "/" + name + ".png", pic.w, pic.h, pic.Bytes(), g_check);
}

}  // namespace

int main(int argc, char** argv) {
  g_check = argc == 3 && std::string(argv[1]) == "--check";
  if (argc != 2 && !g_check) {
    std::fprintf(stderr, "usage: phonerun-serviceart <sprites-dir> | --check <sprites-dir>\n");
    return 2;
  }
  // The directory is the last argument in both forms.
  const std::string root = argv[argc - 1];
  // Row 0 is the top of the picture, so the writer must not flip rows.
  stbi_flip_vertically_on_write(0);
  const std::string flags = root + "/I18n", icons = root + "/Services";
  bool ok = true;

  struct Flag {
    const char* code;
    Picture picture;
  } flagSet[] = {
      {"EN", UnionFlag()},
      {"FR", Stripes(true, {Hex(0x0055A4), Hex(0xFFFFFF), Hex(0xEF4135)})},
      {"DE", Stripes(false, {Hex(0x000000), Hex(0xDD0000), Hex(0xFFCE00)})},
      {"ES", Spain()},
      {"IT", Stripes(true, {Hex(0x009246), Hex(0xFFFFFF), Hex(0xCE2B37)})},
      {"PT", Portugal()},
      {"RU", Stripes(false, {Hex(0xFFFFFF), Hex(0x0039A6), Hex(0xD52B1E)})},
  };
  for (auto& f : flagSet) {
    Finish(f.picture);
    // &= does not short-circuit, so every picture is still saved or checked after a failure and
    // each one gets its own line of output.
    ok &= Save(flags, f.code, f.picture);
  }
  ok &= Save(icons, "Sound", Sound());
  ok &= Save(icons, "Music", Music());
  ok &= Save(icons, "Vibration", Vibration());
  ok &= Save(icons, "NoWifi", NoWifi());
  ok &= Save(icons, "Slash", Slash());
  ok &= Save(icons, "Cross", Cross());
  ok &= Save(icons, "Gear", Gear());
  // Printed only in check mode; a failed write has already been reported by the helper. Either
  // failure exits with 1, while wrong usage exits with 2.
  if (!ok && g_check) std::fprintf(stderr, "the pictures differ from the generator: run phonerun-serviceart %s\n", root.c_str());
  return ok ? 0 : 1;
}
