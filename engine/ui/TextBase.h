// TextBase: what the two label kinds share — font, size, colour, alignment,
// wrapping, line spacing and best fit — and the layout that turns the string into
// glyph quads. `Text` is the plain label; `RichText` also reads inline tags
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

  // The size the last layout used (canvas units; best fit picks it), and its line count.
  int cachedFontSize() const { return _usedSize; }
  int lineCount() const { return static_cast<int>(_lines.size()); }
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
  };
  Font* BaseFont() const;
  void Parse();
  // Breaks `_chars` into `_lines` at `size`; returns the widest line.
  float Break(float size, float maxWidth, bool wrap);
  bool Fits(float size, const Rect& r);

  std::vector<Char> _chars;
  std::vector<Line> _lines;
  int _usedSize = 0;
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
