// Font: a TrueType face (DejaVu by default) whose glyphs are rasterised on first
// use, with stb_truetype, into one glyph atlas shared by every font, so that all
// the labels of a canvas batch together. The atlas grows with the glyphs in it. Glyph metrics are in atlas pixels at
// RASTER_SIZE; a label scales them to its font size.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/ui/UIMesh.h"

namespace engine {

class Texture2D;

class Font final : public Object {
  PR_OBJECT(Font, Object)
  Font();
  ~Font() override;

  // Atlas pixels from descender to ascender that glyphs are rasterised at.
  static constexpr float RASTER_SIZE = 48.0f;
  // The atlas holds signed distance fields (edge at alpha 0.5) with this many
  // raster pixels of margin around each glyph; the UI shader turns them into ink.
  static constexpr int SDF_PADDING = 5;

  struct Glyph {
    int index = 0;        // glyph index in the face (0: missing)
    float advance = 0;    // pen advance, raster pixels
    // Lower-left corner of the quad (ink plus the field's margin) from the pen on the
    // baseline, raster pixels, y up.
    Vector2 bmin{0, 0};
    Vector2 bmax{0, 0};   // the opposite corner, the same way
    Rect atlasRect;       // in the shared atlas, atlas pixels (AtlasUV gives 0..1)
    bool visible = false;
  };

  // DejaVu Sans and DejaVu Sans Bold; a font that cannot be found logs one line and
  // draws nothing, so a missing font never stops the game.
  static Font* Default();
  static Font* DefaultBold();
  // Where the default faces are looked for (default: Debian's fonts-dejavu-core).
  static void SetDefaultFontDirectory(std::string dir);
  static std::unique_ptr<Font> LoadFromFile(const std::string& path);
  static std::unique_ptr<Font> LoadFromMemory(std::vector<uint8_t> data, const std::string& what);

  // The atlas every font rasterises into. It starts small and grows taller as glyphs
  // fill it (up to 1024 x 2048), so a game that writes a few words keeps a few rows.
  static Texture2D* Atlas();
  // Counts the atlas's growths: texture coordinates made before one are stale.
  static uint32_t atlasGeneration();
  // A glyph's texture coordinates in the atlas as it is now, 0..1.
  static Rect AtlasUV(const Glyph& g);

  bool valid() const { return _valid; }
  const Glyph& GetGlyph(uint32_t codepoint);
  // Pen adjustment between two glyphs, raster pixels.
  float Kerning(const Glyph& a, const Glyph& b) const;
  // Vertical metrics in raster pixels (at RASTER_SIZE); descent is negative.
  float ascent() const { return _ascent; }
  float descent() const { return _descent; }
  float lineGap() const { return _lineGap; }
  float lineHeight() const { return _ascent - _descent + _lineGap; }
  // The bold face of a default font, else this font.
  Font* BoldVariant();

 private:
  Glyph Rasterise(uint32_t codepoint);

  struct Face;
  std::unique_ptr<Face> _face;
  bool _valid = false;
  float _scale = 0;
  float _ascent = 0, _descent = 0, _lineGap = 0;
  Glyph _ascii[128];
  bool _asciiReady[128] = {};
  std::unordered_map<uint32_t, Glyph> _other;
};

// Next code point of UTF-8 text at `i` (advancing it); malformed bytes read as U+FFFD.
uint32_t DecodeUtf8(const std::string& s, size_t& i);

}  // namespace engine
