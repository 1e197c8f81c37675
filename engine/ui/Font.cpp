/*
 * Loads TrueType faces and turns their glyphs into signed distance fields on first request.
 * GetGlyph looks in the font's own cache, and on a miss Rasterise asks stb_truetype for the field,
 * has the packer find room and copies it into the atlas. The atlas is one texture for the whole
 * program. When it grows, placed glyphs keep their pixels but their 0..1 coordinates change, so
 * whoever stored coordinates must compare atlasGeneration and ask AtlasUV again.
 */
#include "engine/ui/Font.h"

#include <stb_truetype.h>


#include "engine/core/Log.h"
#include "engine/resources/BoundedReader.h"
#include "engine/render/Texture2D.h"

namespace engine {

PR_REGISTER(Font)

struct Font::Face {
  // stb's font info keeps a pointer into these bytes, so they must stay in place and unchanged as
  // long as `info` is used.
  std::vector<uint8_t> data;
  stbtt_fontinfo info{};
};

namespace {

std::string& DefaultDir() {
  static std::string dir = "/usr/share/fonts/truetype/dejavu";
  return dir;
}

// Shelf packer over the shared atlas. Rows are stored bottom-up, so growing taller
// keeps every placed glyph where it is: the new rows go on top.
struct AtlasPacker {
  static constexpr int W = 1024, MAX_H = 2048, START_H = 256, PAD = 2;
  Texture2D tex;
  int penX = PAD, penY = PAD, rowH = 0;
  uint32_t generation = 0;
  bool fullLogged = false;
  AtlasPacker() {
    tex.name = "UIGlyphAtlas";
    tex.repeat = false;
    tex.width = W;
    tex.height = 0;
    Grow(START_H);
  }
  // Only the added rows are initialised, with alpha 0, so existing glyphs are untouched. The
  // constructor uses it too, starting from height 0.
  void Grow(int h) {
    const size_t from = tex.pixels.size();
    tex.pixels.resize(static_cast<size_t>(W) * h * 4, 0);
    // White RGB everywhere: glyph coverage lives in alpha, the vertex colour tints it.
    for (size_t i = from; i < tex.pixels.size(); i += 4) tex.pixels[i] = tex.pixels[i + 1] = tex.pixels[i + 2] = 255;
    tex.height = h;
    tex.Apply();
    ++generation;
  }
  bool Place(int w, int h, int& x, int& y) {
    // With penX at 1000, a glyph 30 wide needs 1000 + 30 + 2 = 1032 of 1024 columns, so a new
    // shelf starts above the tallest glyph of this one.
    if (penX + w + PAD > W) {
      penX = PAD;
      penY += rowH + PAD;
      rowH = 0;
    }
    while (penY + h + PAD > tex.height && tex.height < MAX_H) Grow(std::min(tex.height * 2, MAX_H));
    // Tested per glyph: at penY 2000 a height of 50 needs 2052 rows and is refused, while 40 needs
    // 2042 and still fits.
    if (penY + h + PAD > tex.height) {
      if (!fullLogged) Debug::LogWarning("[UI] glyph atlas is full; further glyphs are not drawn");
      fullLogged = true;
      return false;
    }
    x = penX;
    y = penY;
    penX += w + PAD;
    rowH = std::max(rowH, h);
    return true;
  }
};

AtlasPacker& Packer() {
  static AtlasPacker* p = new AtlasPacker();  // lives for the program: fonts are shared by every engine
  return *p;
}

Font* LoadDefault(const char* file) {
  auto f = Font::LoadFromFile(DefaultDir() + "/" + file);
  if (!f) f = std::make_unique<Font>();  // draws nothing; the load already logged
  return f.release();                    // cached for the program
}

}  // namespace

Font::Font() : _face(std::make_unique<Face>()) {}
Font::~Font() = default;

// Takes effect only before the first use of each default face, which is then kept for the program.
void Font::SetDefaultFontDirectory(std::string dir) { DefaultDir() = std::move(dir); }

Font* Font::Default() {
  static Font* f = LoadDefault("DejaVuSans.ttf");
  return f;
}
Font* Font::DefaultBold() {
  static Font* f = LoadDefault("DejaVuSans-Bold.ttf");
  return f;
}
Font* Font::BoldVariant() { return this == Default() ? DefaultBold() : this; }

Texture2D* Font::Atlas() { return &Packer().tex; }
uint32_t Font::atlasGeneration() { return Packer().generation; }

// Divides by the present size: a glyph at y 128 has v 0.5 in a 256-row atlas and 0.25 once it has
// 512.
Rect Font::AtlasUV(const Glyph& g) {
  const Texture2D& t = Packer().tex;
  const float w = static_cast<float>(t.width), h = static_cast<float>(t.height);
  return {g.atlasRect.x / w, g.atlasRect.y / h, g.atlasRect.width / w, g.atlasRect.height / h};
}

std::unique_ptr<Font> Font::LoadFromFile(const std::string& path) {
  // Fonts are a few megabytes at most; the read is bounded like every other file's.
  constexpr size_t kMaxFontBytes = 32u << 20;
  std::string text, why;
  if (!ReadFileBounded(path, text, kMaxFontBytes, &why)) {
    Debug::LogError("[UI] font not read: " + path + ": " + why);
    return nullptr;
  }
  return LoadFromMemory(std::vector<uint8_t>(text.begin(), text.end()), path);
}

std::unique_ptr<Font> Font::LoadFromMemory(std::vector<uint8_t> data, const std::string& what) {
  auto f = std::make_unique<Font>();
  f->_face->data = std::move(data);
  const auto& d = f->_face->data;
  // Empty data skips stb, which would otherwise read a header that is not there.
  const int offset = d.empty() ? -1 : stbtt_GetFontOffsetForIndex(d.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&f->_face->info, d.data(), offset)) {
    Debug::LogError("[UI] not a TrueType font: " + what);
    return nullptr;
  }
  f->_valid = true;
  // The scale makes ascent minus descent equal RASTER_SIZE: with 1900 and -500 font units it is 48
  // / 2400 = 0.02, giving an ascent of 38 and a descent of -10.
  f->_scale = stbtt_ScaleForPixelHeight(&f->_face->info, RASTER_SIZE);
  int a = 0, de = 0, g = 0;
  stbtt_GetFontVMetrics(&f->_face->info, &a, &de, &g);
  f->_ascent = a * f->_scale;
  f->_descent = de * f->_scale;
  f->_lineGap = g * f->_scale;
  const auto slash = what.rfind('/');
  f->name = slash == std::string::npos ? what : what.substr(slash + 1);
  return f;
}

// The returned reference survives later calls, since neither the array nor the map moves its
// stored glyphs. Failed glyphs are cached as well, so they are not tried again.
const Font::Glyph& Font::GetGlyph(uint32_t cp) {
  if (cp < 128) {
    if (!_asciiReady[cp]) {
      _ascii[cp] = Rasterise(cp);
      _asciiReady[cp] = true;
    }
    return _ascii[cp];
  }
  auto it = _other.find(cp);
  if (it == _other.end()) it = _other.emplace(cp, Rasterise(cp)).first;
  return it->second;
}

Font::Glyph Font::Rasterise(uint32_t cp) {
  Glyph g;
  if (!_valid) return g;
  stbtt_fontinfo& info = _face->info;
  g.index = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
  if (g.index == 0 && cp != 0xFFFD) {
    // Missing in this face: draw the replacement character's box instead.
    const int rep = stbtt_FindGlyphIndex(&info, 0xFFFD);
    if (rep != 0) g.index = rep;
  }
  int adv = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(&info, g.index, &adv, &lsb);
  g.advance = adv * _scale;
  // A space ends here: invisible, but with its advance set so the pen still moves.
  if (stbtt_IsGlyphEmpty(&info, g.index)) return g;
  // A distance field rather than coverage: labels stay sharp from small captions
  // to full-screen titles, whatever the screen's resolution.
  int w = 0, h = 0, x0 = 0, y0 = 0;
  // The edge is 128 and each pixel of distance changes the value by 128 / 5 = 25.6, so the field
  // reaches 0 just at the margin's 5 pixels.
  uint8_t* sdf = stbtt_GetGlyphSDF(&info, _scale, g.index, SDF_PADDING, 128, 128.0f / SDF_PADDING, &w, &h, &x0, &y0);
  if (!sdf) return g;
  AtlasPacker& pk = Packer();
  int ax = 0, ay = 0;
  if (w <= 0 || h <= 0 || !pk.Place(w, h, ax, ay)) {
    stbtt_FreeSDF(sdf, nullptr);
    return g;
  }
  // stb rows run top-down; the atlas is stored bottom-up like every GL texture.
  for (int row = 0; row < h; ++row) {
    // For a glyph 10 rows high placed at ay 2, stb's top row 0 goes to atlas row 11 and row 9 to
    // row 2.
    const int dstRow = ay + (h - 1 - row);
    uint8_t* dst = &pk.tex.pixels[(static_cast<size_t>(dstRow) * AtlasPacker::W + ax) * 4];
    for (int col = 0; col < w; ++col) dst[col * 4 + 3] = sdf[static_cast<size_t>(row) * w + col];
  }
  stbtt_FreeSDF(sdf, nullptr);
  // Any Apply made while growing came before these pixels were written, so the texture needs
  // another.
  pk.tex.Apply();
  // stb measures y downwards from the baseline: y0 -35 with h 40 becomes a bottom of -5 and a top
  // of 35.
  g.bmin = {static_cast<float>(x0), static_cast<float>(-(y0 + h))};
  g.bmax = {static_cast<float>(x0 + w), static_cast<float>(-y0)};
  g.atlasRect = {static_cast<float>(ax), static_cast<float>(ay), static_cast<float>(w), static_cast<float>(h)};
  g.visible = true;
  return g;
}

float Font::Kerning(const Glyph& a, const Glyph& b) const {
  if (!_valid || a.index == 0 || b.index == 0) return 0;
  return stbtt_GetGlyphKernAdvance(&_face->info, a.index, b.index) * _scale;
}

// `i` must be below the size on entry. The bytes E2 82 AC give 0x2, then 0x82, then 0x20AC.
uint32_t DecodeUtf8(const std::string& s, size_t& i) {
  const auto c = static_cast<uint8_t>(s[i++]);
  if (c < 0x80) return c;
  int extra = 0;
  uint32_t cp = 0;
  if ((c & 0xE0) == 0xC0) extra = 1, cp = c & 0x1F;
  else if ((c & 0xF0) == 0xE0) extra = 2, cp = c & 0x0F;
  else if ((c & 0xF8) == 0xF0) extra = 3, cp = c & 0x07;
  else return 0xFFFD;
  for (int k = 0; k < extra; ++k) {
    // The offending byte is not consumed, so the next call starts on it and a valid character
    // after a broken one survives.
    if (i >= s.size() || (static_cast<uint8_t>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<uint8_t>(s[i++]) & 0x3F);
  }
  return cp;
}

}  // namespace engine
