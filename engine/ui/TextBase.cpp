/*
 * Lays out a label's string and emits it as glyph quads. Parse turns the text into styled
 * characters, Break measures them at one size and cuts them into lines, Ellipsise shortens what
 * does not fit, and OnPopulateMesh runs these in that order before placing the quads. They share
 * `_chars` and `_lines`: a Break overwrites the advances and lines of the one before, so whatever
 * reads them depends on the size last broken. StateChanged decides when the parsed characters are
 * stale, while the preferred sizes run Break themselves and so mark the mesh for rebuilding.
 */
#include "engine/ui/TextBase.h"

#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/ui/RectTransform.h"

namespace engine {

PR_REGISTER(Text)
PR_REGISTER(RichText)

namespace {

// Takes six or eight hex digits after '#'; six get an alpha of FF. "#FF8000" becomes 0xFF8000FF,
// so (1, 0.502, 0, 1). `out` is untouched on failure.
bool ParseHexColor(std::string_view s, Color& out) {
  if (s.empty() || s[0] != '#') return false;
  s.remove_prefix(1);
  if (s.size() != 6 && s.size() != 8) return false;
  uint32_t v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v, 16);
  // from_chars stops at the first character that is not a digit, so the end pointer must be
  // checked too, or "#12345G" would pass.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
  if (s.size() == 6) v = (v << 8) | 0xFF;
  out = {((v >> 24) & 0xFF) / 255.0f, ((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f, (v & 0xFF) / 255.0f};
  return true;
}

// A size tag's number ("40", "1.5"). Some standard libraries (the web build's) have
// no floating-point from_chars: there the same prefix is read with strtof, which
// the game's "C" locale makes read the same way.
bool ParseSize(std::string_view v, float& n) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  return std::from_chars(v.data(), v.data() + v.size(), n).ec == std::errc();
#else
  // strtof skips leading spaces and accepts a plus sign where from_chars refuses both, so they are
  // turned away first.
  if (v.empty() || v.size() > 32 || v.front() == ' ' || v.front() == '+') return false;
  // The view has no terminator of its own; strtof needs one, or it could read on into the text
  // after the tag.
  const std::string text(v);
  char* end = nullptr;
  n = std::strtof(text.c_str(), &end);
  return end != text.c_str();
#endif
}

// Matches the exact lower-case name; any other word fails, and Parse then shows the tag as text.
bool ParseNamedColor(std::string_view s, Color& out) {
  struct Named {
    const char* n;
    Color c;
  };
  static constexpr Named kNames[] = {{"white", Color::white()}, {"black", Color::black()}, {"red", Color::red()},
                                     {"green", Color::green()}, {"blue", Color::blue()},   {"yellow", Color::yellow()},
                                     {"orange", {1, 0.65f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}}};
  for (const auto& n : kNames)
    if (s == n.n) {
      out = n.c;
      return true;
    }
  return false;
}

// Size of Parse's colour and size stacks, each counted apart. An opening tag that finds its stack
// full is shown as text.
constexpr int kMaxDepth = 8;

}  // namespace

Font* TextBase::BaseFont() const {
  Font* f = font.get();
  return f ? f : Font::Default();
}

// True when the mesh must be rebuilt. `_parsed` is cleared just for changes that Parse depends on;
// alignment, wrapping or spacing need a new layout but keep the characters.
bool TextBase::StateChanged() {
  const State now{font.get(), fontSize, fontStyle, lineSpacing, alignment, horizontalOverflow, verticalOverflow,
                  resizeTextForBestFit, resizeTextMinSize, resizeTextMaxSize};
  const bool textChanged = !_parsed || _builtText != text;
  // The atlas grew taller: the glyphs stay where they were, their coordinates do not.
  const bool atlasGrew = _atlasGeneration != Font::atlasGeneration();
  // Stored before the early return, so one growth of the atlas is reported once to this label.
  _atlasGeneration = Font::atlasGeneration();
  if (!textChanged && now == _built) return atlasGrew;
  // The size counts because Parse stores size tags relative to fontSize: <size=20> in a label of
  // 40 is kept as 0.5.
  if (textChanged || now.font != _built.font || now.style != _built.style || now.size != _built.size) _parsed = false;
  _built = now;
  return true;
}

// Room for this many characters from the first layout on, so a label whose text
// grows in play (a count passing 9, a longer word in another language) does not
// allocate in the frame it changes.
constexpr size_t kCharsReserved = 48;

// Styles nest through small stacks whose top applies to the next character. A tag that is not
// understood, or a '<' with no '>' after it, falls through and is kept as ordinary characters.
void TextBase::Parse() {
  _chars.clear();
  _chars.reserve(std::max(kCharsReserved, text.size()));
  _builtText = text;
  _parsed = true;
  Font* base = BaseFont();
  Font* bold = base->BoldVariant();
  Color colors[kMaxDepth];
  float scales[kMaxDepth];
  int colorDepth = 0, sizeDepth = 0, boldDepth = fontStyle == FontStyle::Bold ? 1 : 0;
  const bool tags = ReadsTags();
  const float baseSize = fontSize > 0 ? static_cast<float>(fontSize) : 1.0f;
  size_t i = 0;
  while (i < text.size()) {
    if (tags && text[i] == '<') {
      const size_t close = text.find('>', i + 1);
      if (close != std::string::npos) {
        const std::string_view tag(text.data() + i + 1, close - i - 1);
        bool known = true;
        Color c;
        // Bold is a depth, so in <b><b>x</b>y</b> the y stays bold, and a stray closing tag stops
        // at zero. Italic tags are swallowed without effect.
        if (tag == "b") ++boldDepth;
        else if (tag == "/b") boldDepth = std::max(0, boldDepth - 1);
        else if (tag == "i" || tag == "/i") {
        } else if (tag.starts_with("color=")) {
          std::string_view v = tag.substr(6);
          // An opening quote takes the last character off with it, so "red" and 'red' both read as
          // red.
          if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'')) v = v.substr(1, v.size() - 2);
          if ((ParseHexColor(v, c) || ParseNamedColor(v, c)) && colorDepth < kMaxDepth) colors[colorDepth++] = c;
          else known = false;
        } else if (tag == "/color") colorDepth = std::max(0, colorDepth - 1);
        else if (tag.starts_with("size=")) {
          float n = 0;
          const auto v = tag.substr(5);
          // Kept as a ratio so that tagged runs shrink along with the label in best fit: <size=60>
          // at fontSize 40 gives 1.5.
          if (ParseSize(v, n) && n > 0 && sizeDepth < kMaxDepth) scales[sizeDepth++] = n / baseSize;
          else known = false;
        } else if (tag == "/size") sizeDepth = std::max(0, sizeDepth - 1);
        else known = false;
        if (known) {
          i = close + 1;
          continue;
        }
      }
    }
    const uint32_t cp = DecodeUtf8(text, i);
    // Dropped so that a CR LF pair makes one line break.
    if (cp == '\r') continue;
    Char ch{};
    ch.cp = cp;
    ch.font = boldDepth > 0 ? bold : base;
    ch.color = colorDepth > 0 ? colors[colorDepth - 1] : Color::white();
    ch.scale = sizeDepth > 0 ? scales[sizeDepth - 1] : 1.0f;
    // A newline has no glyph, so kerning and drawing test for null. The pointer is held until the
    // next Parse and needs the font to keep its glyphs in place.
    ch.glyph = cp == '\n' ? nullptr : &ch.font->GetGlyph(cp);
    _chars.push_back(ch);
  }
}

namespace {

// Spans the CJK blocks with kana and their punctuation, the compatibility ideographs and the
// full-width forms. Hangul syllables lie outside, so Korean text breaks at its spaces.
bool IsIdeograph(uint32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF);
}
// The non-breaking hyphen, 0x2011, is left out so that it still holds a word together.
bool IsHyphen(uint32_t cp) { return cp == '-' || cp == 0x2010 || cp == 0x2013; }

constexpr uint32_t kEllipsis = 0x2026;

// Packs six bits into each continuation byte: 0x2026 becomes E2 80 A6.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

// Greedy: characters join the line until one passes maxWidth, then the line is cut at the last
// place allowed. Advances are rewritten for this size as it goes. At least one line results, empty
// if the text is.
float TextBase::Break(float size, float maxWidth, bool wrap) {
  _lines.clear();
  _lines.reserve(8);  // a few lines up front, for the same reason as the characters
  const float k = size / Font::RASTER_SIZE;
  float widest = 0;
  int lineStart = 0;
  float x = 0;
  auto push = [&](int b, int e) {
    const float w = LineWidth(b, e);
    widest = std::max(widest, w);
    _lines.push_back({b, e, w});
  };
  // Whether a line may start at `j`: after a space, a hyphen inside a word or a
  // zero-width space, and on either side of an ideograph. Nowhere else, so a word
  // is never split between lines.
  auto breakBefore = [&](int j) {
    const uint32_t prev = _chars[j - 1].cp, cur = _chars[j].cp;
    // A run of spaces stays with the line before it, so no break falls ahead of a space.
    if (prev == ' ' || prev == 0x200B || IsIdeograph(prev) || IsIdeograph(cur)) return cur != ' ';
    // The hyphen must follow a letter of the same line: "well-known" may break before the k, but
    // "-5" may not. The first test also keeps j - 2 inside the line.
    return IsHyphen(prev) && j - 1 > lineStart && _chars[j - 2].cp != ' ';
  };
  const int n = static_cast<int>(_chars.size());
  for (int i = 0; i < n; ++i) {
    Char& c = _chars[i];
    if (c.cp == '\n') {
      c.advance = 0;
      push(lineStart, i);
      lineStart = i + 1;
      x = 0;
      continue;
    }
    c.advance = c.glyph->advance * k * c.scale;
    // Kerning needs two glyphs of one font, so a change to bold or a line start gets none.
    if (i > lineStart && _chars[i - 1].font == c.font && _chars[i - 1].glyph)
      c.advance += c.font->Kerning(*_chars[i - 1].glyph, *c.glyph) * k * c.scale;
    // Spaces never force a wrap; they hang past the edge, and LineWidth ignores them at a line's
    // end. The 0.01 absorbs rounding.
    if (wrap && c.cp != ' ' && i > lineStart && x + c.advance > maxWidth + 0.01f) {
      int j = i;
      while (j > lineStart && !breakBefore(j)) --j;
      // A word wider than the whole line stays whole and overflows: the fitting
      // shrinks it, and at the smallest size cuts it short with an ellipsis.
      if (j > lineStart) {
        // With characters 10 wide and maxWidth 70, "well-known" overflows at the o. The line
        // "well-" is pushed, "kn" moves down and x restarts at 20 before the o is added.
        push(lineStart, j);
        lineStart = j;
        x = 0;
        for (int m = lineStart; m < i; ++m) x += _chars[m].advance;
      }
    }
    x += c.advance;
  }
  // Also gives text that ends in a newline its last, empty line.
  push(lineStart, n);
  return widest;
}

// Leaving trailing spaces out lets a line wrapped at a space centre or right-align by its visible
// part.
float TextBase::LineWidth(int b, int e) const {
  while (e > b && _chars[e - 1].cp == ' ') --e;
  float w = 0;
  for (int j = b; j < e; ++j) w += _chars[j].advance;
  return w;
}

// Leaves `_lines` and the advances at the trial size, so the caller must run Break again at the
// size it settles on. Width is tested even when wrapping, since a long word can overflow.
bool TextBase::Fits(float size, const Rect& r) {
  const bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
  const float widest = Break(size, r.width, wrap);
  const float lineH = BaseFont()->lineHeight() * (size / Font::RASTER_SIZE) * lineSpacing;
  return _lines.size() * lineH <= r.height + 0.01f && widest <= r.width + 0.01f;
}

// Needs a Break at the same `size` first, and `shown` no greater than its line count.
void TextBase::Ellipsise(int shown, float size, float maxWidth) {
  // Read before the resize, which would hide that lines were lost.
  const bool dropped = shown < static_cast<int>(_lines.size());
  _lines.resize(static_cast<size_t>(shown));
  Font* font = fontStyle == FontStyle::Bold ? BaseFont()->BoldVariant() : BaseFont();
  const float dots = font->GetGlyph(kEllipsis).advance * (size / Font::RASTER_SIZE);
  for (int l = 0; l < shown; ++l) {
    Line& line = _lines[static_cast<size_t>(l)];
    // A line that fits is left alone, unless it is the last one shown and text after it was
    // dropped.
    if (line.width <= maxWidth + 0.01f && !(dropped && l == shown - 1)) continue;
    // Backs up until the text and the dots fit, and past spaces so the dots touch a word. With
    // characters and dots 10 wide and maxWidth 50, "abcdefg" keeps "abcd". Nothing but the dots
    // may remain.
    int e = line.end;
    while (e > line.begin && (LineWidth(line.begin, e) + dots > maxWidth + 0.01f || _chars[e - 1].cp == ' ')) --e;
    line.end = e;
    line.width = LineWidth(line.begin, e) + dots;
    line.ellipsis = true;
    _ellipsised = true;
  }
}

void TextBase::OnPopulateMesh(UIMesh& m, const Rect& r) {
  if (!_parsed) Parse();
  Font* base = BaseFont();
  const bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
  int size = std::max(1, fontSize);
  if (resizeTextForBestFit) {
    // Largest size in [min, max] whose layout fits the rect; the minimum otherwise.
    int lo = std::max(1, resizeTextMinSize), hi = std::max(lo, resizeTextMaxSize);
    // Set before the search, so the minimum stands if no size fits. The search halves the range:
    // from 10 to 40 with 30 the largest fit, it tries 25, 33, 29, 31, 30.
    size = lo;
    while (lo <= hi) {
      const int mid = (lo + hi) / 2;
      if (Fits(static_cast<float>(mid), r)) {
        size = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
  }
  _usedSize = size;
  _ellipsised = false;
  _shown = 0;
  // Results are reset ahead of the empty return, so an empty label reports no lines and a zero box
  // at the rect's centre.
  _bounds = Rect{r.center().x, r.center().y, 0, 0};
  // The last size tried need not be the one chosen, so the lines are broken afresh.
  Break(static_cast<float>(size), r.width, wrap);
  if (_chars.empty()) return;

  const float k = size / Font::RASTER_SIZE;
  const float lineH = base->lineHeight() * k * lineSpacing;
  int shown = static_cast<int>(_lines.size());
  // The test on lineH guards the division. A height of 100 with lines of 40 shows two.
  if (verticalOverflow == VerticalWrapMode::Truncate && lineH > 0) {
    // Lines that do not fit are dropped, but a label always shows its first line.
    shown = std::clamp(static_cast<int>((r.height + 0.01f) / lineH), 1, shown);
  }
  // A label held to its rect both ways says it was cut short rather than spill.
  if (wrap && verticalOverflow == VerticalWrapMode::Truncate) Ellipsise(shown, static_cast<float>(size), r.width);
  _shown = shown;
  const float blockH = shown * lineH;
  const int a = static_cast<int>(alignment);
  // Relies on TextAnchor running row by row in threes: MiddleRight is 5, so row 1, column 2.
  const int row = a / 3, col = a % 3;
  // y grows upward, so text too tall for its rect spills down from an upper anchor, up from a
  // lower one and both ways from the middle.
  const float top = row == 0 ? r.yMax() : (row == 1 ? r.center().y + blockH * 0.5f : r.y + blockH);
  // The first baseline sits the font's ascent (plus half the extra spacing) below the top.
  const float firstBaseline = top - lineH * 0.5f - (base->ascent() + base->descent()) * k * 0.5f;

  // An upper bound: one quad for each character, plus one ellipsis for each shown line.
  const size_t quads = std::max(kCharsReserved, _chars.size()) + static_cast<size_t>(_ellipsised ? shown : 0);
  m.vertices.reserve(4 * quads);
  m.indices.reserve(6 * quads);
  float left = r.xMax(), right = r.x;
  auto draw = [&](const Font::Glyph& g, float s, float pen, float baseline, const Color& color) {
    // A glyph with no ink adds no quad; the caller still moves the pen past it.
    if (!g.visible) return;
    const Rect pos = Rect::MinMax({pen + g.bmin.x * s, baseline + g.bmin.y * s}, {pen + g.bmax.x * s, baseline + g.bmax.y * s});
    m.AddQuad(pos, Font::AtlasUV(g), color);
  };
  for (int l = 0; l < shown; ++l) {
    const Line& line = _lines[l];
    const float baseline = firstBaseline - l * lineH;
    float pen = col == 0 ? r.x : (col == 1 ? r.center().x - line.width * 0.5f : r.xMax() - line.width);
    left = std::min(left, pen);
    right = std::max(right, pen + line.width);
    Color last = Color::white();
    for (int i = line.begin; i < line.end; ++i) {
      const Char& c = _chars[i];
      if (c.glyph) draw(*c.glyph, k * c.scale, pen, baseline, c.color);
      // The ellipsis takes the colour of the last character kept, or white if none was.
      last = c.color;
      pen += c.advance;
    }
    if (line.ellipsis) {
      // Same font and scale as Ellipsise measured with, ignoring tags, so the dots fill the width
      // set aside.
      Font* font = fontStyle == FontStyle::Bold ? base->BoldVariant() : base;
      draw(font->GetGlyph(kEllipsis), k, pen, baseline, last);
    }
  }
  _bounds = Rect::MinMax({std::min(left, right), top - blockH}, {std::max(left, right), top});
}

std::string TextBase::LineText(int line) const {
  std::string out;
  // Both limits are needed: the preferred sizes replace `_lines` without updating `_shown`.
  if (line < 0 || line >= _shown || line >= static_cast<int>(_lines.size())) return out;
  const Line& l = _lines[static_cast<size_t>(line)];
  for (int i = l.begin; i < l.end; ++i) AppendUtf8(out, _chars[i].cp);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  if (l.ellipsis) AppendUtf8(out, kEllipsis);
  return out;
}

float TextBase::preferredWidth() {
  if (!_parsed || _builtText != text) Parse();
  // Without wrapping the zero width is ignored, and newlines alone end lines.
  const float w = Break(static_cast<float>(std::max(1, fontSize)), 0, false);
  // Break has overwritten the lines and advances of the drawn layout, so it must be built again.
  SetVerticesDirty();
  return w;
}

// Counts all lines at fontSize, before any truncation and without best fit. With no RectTransform
// the width is zero, so a wrapping label breaks wherever it may.
float TextBase::preferredHeight() {
  if (!_parsed || _builtText != text) Parse();
  RectTransform* rt = rectTransform();
  const float width = rt ? rt->rect().width : 0.0f;
  const float size = static_cast<float>(std::max(1, fontSize));
  Break(size, width, horizontalOverflow == HorizontalWrapMode::Wrap);
  SetVerticesDirty();
  return _lines.size() * BaseFont()->lineHeight() * (size / Font::RASTER_SIZE) * lineSpacing;
}

}  // namespace engine
