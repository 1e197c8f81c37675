// TextBase: what the two label kinds share — font, size, colour, alignment,
// wrapping, line spacing and best fit — and the layout that turns the string into
// glyph quads. Lines break only where the writing allows (after a space or a hyphen,
// between ideographs), never inside a word; a best-fit label shrinks until it fits
// its rect, down to its minimum size, and only then does a wrapped, truncating
// label cut its last line short with an ellipsis. `Text` is the plain label; `RichText` also reads inline tags
// (<b>, <color=#RRGGBB>, <size=N>). They are separate kinds so that code which
// must tell them apart (the self-translating labels) can.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor {
  UpperLeft = 0, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };
enum class FontStyle { Normal = 0, Bold = 1 };
template <>
struct EnumNames<TextAnchor> {
  static constexpr const char* names[] = {"UpperLeft", "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
                                          "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
};
template <>
struct EnumNames<HorizontalWrapMode> {
  static constexpr const char* names[] = {"Wrap", "Overflow"};
};
template <>
struct EnumNames<VerticalWrapMode> {
  static constexpr const char* names[] = {"Truncate", "Overflow"};
};
template <>
struct EnumNames<FontStyle> {
  static constexpr const char* names[] = {"Normal", "Bold"};
};

class TextBase : public Graphic {
  PR_OBJECT_INLINE(TextBase, Graphic)
  std::string text;
  Ref<Font> font;  // none: DejaVu Sans
  int fontSize = 40;  // canvas units from the deepest descender to the highest ascender
  FontStyle fontStyle = FontStyle::Normal;
  float lineSpacing = 1.0f;  // multiple of the font's line height
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;  // canvas units
  int resizeTextMaxSize = 40;  // canvas units

  const Texture2D* mainTexture() const override { return Font::Atlas(); }

  // The size the last layout used (canvas units; best fit picks it), and the number
  // of lines it shows.
  int cachedFontSize() const { return _usedSize; }
  int lineCount() const { return _shown; }
  // What the last layout drew: each shown line's text (UTF-8, with its ellipsis),
  // whether it had to cut the text short, and the box its lines fill in the rect's
  // space (canvas units; glyph ink may reach a little past it).
  std::string LineText(int line) const;
  bool ellipsised() const { return _ellipsised; }
  Rect textBounds() const { return _bounds; }
  // Size of the text laid out at fontSize, canvas units: unwrapped width, and height
  // wrapped to the rect.
  float preferredWidth();
  float preferredHeight();

  static void DeclareFields(FieldBuilder<TextBase>& f) {
    f.Field("text", &TextBase::text)
        .Field("font", &TextBase::font)
        .Field("fontSize", &TextBase::fontSize)
        .Field("fontStyle", &TextBase::fontStyle)
        .Field("lineSpacing", &TextBase::lineSpacing)
        .Field("alignment", &TextBase::alignment)
        .Field("horizontalOverflow", &TextBase::horizontalOverflow)
        .Field("verticalOverflow", &TextBase::verticalOverflow)
        .Field("resizeTextForBestFit", &TextBase::resizeTextForBestFit)
        .Field("resizeTextMinSize", &TextBase::resizeTextMinSize)
        .Field("resizeTextMaxSize", &TextBase::resizeTextMaxSize);
  }

 protected:
  virtual bool ReadsTags() const = 0;
  void OnPopulateMesh(UIMesh& m, const Rect& r) override;
  bool StateChanged() override;

 private:
  struct Char {
    uint32_t cp;
    Font* font;
    Color color;
    float scale;  // <size> relative to the label's size
    float advance;
    const Font::Glyph* glyph;
  };
  struct Line {
    int begin, end;
    float width;
    bool ellipsis = false;  // drawn with "…" after `end`
  };
  Font* BaseFont() const;
  void Parse();
  // Breaks `_chars` into `_lines` at `size`; returns the widest line.
  float Break(float size, float maxWidth, bool wrap);
  bool Fits(float size, const Rect& r);
  // Width of the characters [b, e) without trailing spaces, canvas units.
  float LineWidth(int b, int e) const;
  // Cuts the lines to `shown` and the rect's width, ending the cut ones with "…".
  void Ellipsise(int shown, float size, float maxWidth);

  std::vector<Char> _chars;
  std::vector<Line> _lines;
  int _usedSize = 0;
  int _shown = 0;
  bool _ellipsised = false;
  Rect _bounds;
  struct State {
    const Font* font = nullptr;
    int size = 0;
    FontStyle style{};
    float spacing = 0;
    TextAnchor align{};
    HorizontalWrapMode h{};
    VerticalWrapMode v{};
    bool best = false;
    int mn = 0, mx = 0;
    bool operator==(const State&) const = default;
  } _built;
  std::string _builtText;
  uint32_t _atlasGeneration = 0;
  bool _parsed = false;
};

class Text : public TextBase {
  PR_OBJECT(Text, TextBase)
 protected:
  bool ReadsTags() const override { return false; }
};

class RichText : public TextBase {
  PR_OBJECT(RichText, TextBase)
 protected:
  bool ReadsTags() const override { return true; }
};

}  // namespace engine
