#include "UIFixture.h"

#include "engine/resources/Resources.h"

using namespace engine;

namespace phonerun_test {
namespace {

struct Bounds {
  Vector2 mn{1e9f, 1e9f}, mx{-1e9f, -1e9f};
};
Bounds MeshBounds(const UIMesh& m) {
  Bounds b;
  for (const auto& v : m.vertices) {
    b.mn = glm::min(b.mn, v.position);
    b.mx = glm::max(b.mx, v.position);
  }
  return b;
}

// Whether a point is covered by one of the mesh's triangles.
bool Covers(const UIMesh& m, Vector2 p) {
  auto cross = [](Vector2 a, Vector2 b, Vector2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vector2 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                  c = m.vertices[m.indices[i + 2]].position;
    const float d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
    const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    if (!(neg && pos)) return true;
  }
  return false;
}

}  // namespace

using UIGraphic = UITest;

TEST_F(UIGraphic, FillGeometryAtNothingSomeAndFull) {
  Canvas* canvas = MakeCanvas();
  Image* img = MakeUI<Image>(canvas, {0.5f, 0.5f}, {200, 100});
  img->type = ImageType::Filled;
  const float full = 200 * 100;
  struct Case {
    FillMethod method;
    int origin;
    float amount;
  } cases[] = {
      {FillMethod::Horizontal, 0, 0}, {FillMethod::Horizontal, 0, 0.4f}, {FillMethod::Horizontal, 0, 1},
      {FillMethod::Horizontal, 1, 0.4f}, {FillMethod::Vertical, 0, 0}, {FillMethod::Vertical, 0, 0.4f},
      {FillMethod::Vertical, 1, 0.4f}, {FillMethod::Vertical, 0, 1}, {FillMethod::Radial360, 0, 0},
      {FillMethod::Radial360, 0, 0.4f}, {FillMethod::Radial360, 0, 1},
  };
  for (const auto& c : cases) {
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->SetFillAmount(c.amount);
    const UIMesh& m = img->mesh();
    const std::string what = "method " + std::to_string(int(c.method)) + " origin " + std::to_string(c.origin) +
                             " amount " + std::to_string(c.amount);
    if (c.amount == 0) {
      EXPECT_TRUE(m.empty()) << what;
      continue;
    }
    if (c.method != FillMethod::Radial360) {
      EXPECT_NEAR(m.Area(), full * c.amount, 0.5f) << what;
    }
    const Bounds b = MeshBounds(m);
    if (c.method == FillMethod::Horizontal) {
      const float edge = c.origin == 0 ? -100 + 200 * c.amount : 100 - 200 * c.amount;
      EXPECT_NEAR(c.origin == 0 ? b.mx.x : b.mn.x, edge, 0.01f) << what;
      EXPECT_NEAR(b.mx.y - b.mn.y, 100, 0.01f) << what;
    } else if (c.method == FillMethod::Vertical) {
      const float edge = c.origin == 0 ? -50 + 100 * c.amount : 50 - 100 * c.amount;
      EXPECT_NEAR(c.origin == 0 ? b.mx.y : b.mn.y, edge, 0.01f) << what;
    } else if (c.amount == 1) {
      EXPECT_NEAR(m.Area(), full, 0.5f) << what;
    } else {
      // 0.4 of a turn clockwise from the bottom covers the bottom-left, the left and
      // part of the top-left; the right half stays empty.
      EXPECT_TRUE(Covers(m, {-50, -25})) << what;
      EXPECT_TRUE(Covers(m, {-90, 10})) << what;
      EXPECT_FALSE(Covers(m, {50, 25})) << what;
      EXPECT_FALSE(Covers(m, {50, -25})) << what;
      EXPECT_FALSE(Covers(m, {10, 45})) << what;
      EXPECT_GT(m.Area(), full * 0.25f);
      EXPECT_LT(m.Area(), full * 0.5f);
    }
  }
  // Out-of-range amounts clamp, as the gauge code relies on (level 12 shows full).
  img->SetFillAmount(1.2f);
  EXPECT_FLOAT_EQ(img->fillAmount(), 1.0f);
  img->SetFillAmount(-3);
  EXPECT_FLOAT_EQ(img->fillAmount(), 0.0f);
}

TEST_F(UIGraphic, CounterClockwiseRadialFillsTheOtherSide) {
  Canvas* canvas = MakeCanvas();
  Image* img = MakeUI<Image>(canvas, {0.5f, 0.5f}, {100, 100});
  img->type = ImageType::Filled;
  img->fillClockwise = false;
  img->SetFillAmount(0.25f);
  EXPECT_NEAR(img->mesh().Area(), 2500, 0.5f);  // a quarter of a square is a quarter of its area
  EXPECT_TRUE(Covers(img->mesh(), {30, -20}));  // bottom-right quadrant
  EXPECT_FALSE(Covers(img->mesh(), {-30, -20}));
}

TEST_F(UIGraphic, SlicedPanelsKeepTheirCorners) {
  Texture2D tex(64, 64);
  auto sprite = Sprite::Create(&tex, {0, 0, 64, 64}, {0.5f, 0.5f}, {16, 16, 16, 16});
  Canvas* canvas = MakeCanvas();
  Image* img = MakeUI<Image>(canvas, {0.5f, 0.5f}, {400, 200});
  img->sprite = sprite.get();
  img->type = ImageType::Sliced;
  const UIMesh& m = img->mesh();
  ASSERT_EQ(m.vertices.size(), 9u * 4u);
  EXPECT_NEAR(m.Area(), 400 * 200, 0.5f);
  // The lower-left corner quad is 16 x 16 units and samples the sprite's 16-pixel corner.
  EXPECT_EQ(m.vertices[2].position, Vector2(-200 + 16, -100 + 16));
  EXPECT_NEAR(m.vertices[2].uv.x, 0.25f, 1e-5f);
  // Smaller than its corners: the corners shrink in proportion.
  img->rectTransform()->SetSizeDelta({20, 20});
  EXPECT_NEAR(img->mesh().Area(), 400, 0.01f);
  EXPECT_EQ(MeshBounds(img->mesh()).mx, Vector2(10, 10));
}

TEST_F(UIGraphic, MeshIsRebuiltOnlyWhenItsInputsChange) {
  Canvas* canvas = MakeCanvas();
  Image* img = MakeUI<Image>(canvas, {0.5f, 0.5f}, {100, 100});
  const UIVertex* first = &img->mesh().vertices[0];
  img->color = Color::red();  // colour is applied while batching: no rebuild
  EXPECT_EQ(&img->mesh().vertices[0], first);
  EXPECT_EQ(img->mesh().vertices[0].position, Vector2(-50, -50));
  img->rectTransform()->SetSizeDelta({50, 50});
  EXPECT_EQ(img->mesh().vertices[0].position, Vector2(-25, -25));
}

TEST_F(UIGraphic, BatchesCarryColourAlphaAndTexture) {
  Canvas* canvas = MakeCanvas();
  auto* group = MakeStretched(canvas, "Group")->gameObject()->AddComponent<CanvasGroup>();
  group->alpha = 0.5f;
  Image* a = MakeUI<Image>(group, {0.5f, 0.5f}, {100, 100}, {0, 0}, "A");
  a->color = {1, 0, 0, 1};
  Text* t = MakeUI<Text>(group, {0.5f, 0.5f}, {400, 100}, {0, 0}, "T");
  t->text = "Play";
  MakeUI<Image>(group, {0.5f, 0.5f}, {100, 100}, {0, 0}, "B");
  Image* hidden = MakeUI<Image>(group, {0.5f, 0.5f}, {100, 100}, {0, 0}, "Hidden");
  hidden->color.a = 0;
  ui().BuildDrawList();
  const UIDrawList& list = ui().drawList();
  // The label (upper-left of its rect) does not reach B, so B joins A's batch:
  // white images, then the glyph atlas; the invisible image is skipped.
  ASSERT_EQ(list.batches.size(), 2u);
  EXPECT_EQ(list.batches[0].texture, Texture2D::white());
  EXPECT_EQ(list.batches[0].indexCount, 12u);
  EXPECT_EQ(list.batches[1].texture, Font::Atlas());
  EXPECT_EQ(list.vertices[0].color, 0x80u << 24 | 0xFFu);  // red at half alpha
  EXPECT_NEAR(list.vertices[0].position.x, 624 - 50, 0.01f);
  // Centred, the label lies over A and under B: three batches, in that order.
  t->alignment = TextAnchor::MiddleCenter;
  ui().BuildDrawList();
  ASSERT_EQ(list.batches.size(), 3u);
  EXPECT_EQ(list.batches[0].texture, Texture2D::white());
  EXPECT_EQ(list.batches[1].texture, Font::Atlas());
  EXPECT_EQ(list.batches[2].texture, Texture2D::white());
  EXPECT_EQ(list.batches[2].indexCount, 6u);
  EXPECT_EQ(canvas->drawOrder().size(), 4u);  // invisible graphics still hit
}

// The glyph atlas starts small and grows taller as glyphs fill it; a label drawn
// before the growth still samples its own glyphs after it, in the same frame.
TEST_F(UIGraphic, TheGlyphAtlasGrowsUnderLabelsAlreadyDrawn) {
  Canvas* canvas = MakeCanvas();
  Text* first = MakeUI<Text>(canvas, {0.5f, 0.5f}, {400, 100}, {0, 300}, "First");
  first->text = "A";
  ui().BuildDrawList();
  const int before = Font::Atlas()->height;
  ASSERT_LT(before, 2048);
  const Vector2 pixelOfA = ui().drawList().vertices[0].uv * Vector2(Font::Atlas()->width, before);
  Text* many = MakeUI<Text>(canvas, {0.5f, 0.5f}, {1200, 2000}, {0, 0}, "Many");
  std::string text;
  for (uint32_t cp = 0x410; cp < 0x410 + 160; ++cp) {  // Cyrillic, then beyond: distinct glyphs
    text += static_cast<char>(0xC0 | (cp >> 6));
    text += static_cast<char>(0x80 | (cp & 0x3F));
  }
  many->text = text;
  ui().BuildDrawList();
  ASSERT_GT(Font::Atlas()->height, before);
  const Vector2 now = ui().drawList().vertices[0].uv * Vector2(Font::Atlas()->width, Font::Atlas()->height);
  EXPECT_NEAR(now.x, pixelOfA.x, 1e-3f);
  EXPECT_NEAR(now.y, pixelOfA.y, 1e-3f);
}

TEST_F(UIGraphic, TextWrapsAlignsAndFitsItsRect) {
  ASSERT_TRUE(Font::Default()->valid()) << "DejaVu Sans (fonts-dejavu-core) is needed";
  Canvas* canvas = MakeCanvas();
  Text* t = MakeUI<Text>(canvas, {0.5f, 0.5f}, {400, 300});
  t->fontSize = 40;
  t->text = "Tap the apps to clear the road";
  const UIMesh& m = t->mesh();
  EXPECT_GT(t->lineCount(), 1);
  Bounds b = MeshBounds(m);
  // Glyph quads carry the distance field's margin around the ink.
  const float margin = Font::SDF_PADDING * 40 / Font::RASTER_SIZE + 1;
  EXPECT_LE(b.mx.x, 200 + margin);
  EXPECT_GE(b.mn.x, -200 - margin);
  EXPECT_LE(b.mx.y, 150 + margin);  // upper-left: from the top

  t->horizontalOverflow = HorizontalWrapMode::Overflow;
  t->alignment = TextAnchor::MiddleCenter;
  t->text = "Lvl 12";
  b = MeshBounds(t->mesh());
  EXPECT_EQ(t->lineCount(), 1);
  EXPECT_NEAR((b.mn.x + b.mx.x) * 0.5f, 0, 3.0f);  // centred
  EXPECT_NEAR((b.mn.y + b.mx.y) * 0.5f, 0, 8.0f);
  EXPECT_EQ(t->mesh().vertices.size(), 5u * 4u);  // the space draws nothing

  // Best fit shrinks a long caption until it fits.
  t->horizontalOverflow = HorizontalWrapMode::Wrap;
  t->resizeTextForBestFit = true;
  t->resizeTextMinSize = 10;
  t->resizeTextMaxSize = 120;
  t->text = "Watch a video to unlock this case and many more";
  t->mesh();
  EXPECT_LT(t->cachedFontSize(), 120);
  EXPECT_GE(t->cachedFontSize(), 10);
  b = MeshBounds(t->mesh());
  EXPECT_GE(b.mn.y, -150 - Font::SDF_PADDING * t->cachedFontSize() / Font::RASTER_SIZE - 0.5f);
  t->text = "Go";
  t->mesh();
  EXPECT_EQ(t->cachedFontSize(), 120);
}

// The skip button's word in four languages, and texts that cannot fit at all: a
// label breaks only between words, shrinks to fit before anything else, and cuts
// its text short with an ellipsis only at its smallest size.
TEST_F(UIGraphic, TextBreaksBetweenWordsShrinksThenEllipsises) {
  ASSERT_TRUE(Font::Default()->valid());
  struct Case {
    const char* text;
    Vector2 rect;
    int minSize, maxSize;
    std::vector<std::string> lines;  // empty: not checked line by line
    bool shrinks, ellipsised;
  } cases[] = {
      // One word that fits at a smaller size shrinks whole instead of splitting.
      {"Überspringen", {190, 120}, 20, 68, {"Überspringen"}, true, false},
      {"Passer", {190, 120}, 20, 68, {"Passer"}, true, false},
      {"Пропустить", {190, 120}, 20, 68, {"Пропустить"}, true, false},
      {"Saltar", {190, 120}, 20, 68, {"Saltar"}, true, false},
      // Two words wrap at the space, at full size when two lines fit.
      {"Watch ad", {200, 200}, 20, 60, {"Watch", "ad"}, false, false},
      // A hyphen is a place to break; the hyphen stays on the first line.
      {"Lauf-Handy", {180, 200}, 20, 50, {"Lauf-", "Handy"}, false, false},
      // Ideographs break anywhere.
      {"跳过这一关卡", {100, 300}, 40, 40, {}, false, false},
      // Too long even at the smallest size: cut short, on the last line that fits.
      {"Drag to steer and dodge every obstacle on the road to the finish", {300, 60}, 30, 40, {}, true, true},
      {"Supercalifragilisticexpialidocious", {150, 60}, 30, 40, {}, true, true},
  };
  Canvas* canvas = MakeCanvas();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Text* t = MakeUI<Text>(canvas, {0.5f, 0.5f}, c.rect);
    t->fontStyle = FontStyle::Bold;
    t->alignment = TextAnchor::MiddleCenter;
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = c.minSize;
    t->resizeTextMaxSize = c.maxSize;
    t->text = c.text;
    t->mesh();
    EXPECT_EQ(t->ellipsised(), c.ellipsised);
    EXPECT_EQ(t->cachedFontSize() < c.maxSize, c.shrinks) << "size " << t->cachedFontSize();
    EXPECT_GE(t->cachedFontSize(), c.minSize);
    std::vector<std::string> lines;
    for (int l = 0; l < t->lineCount(); ++l) lines.push_back(t->LineText(l));
    if (!c.lines.empty()) {
      EXPECT_EQ(lines, c.lines);
    }
    if (c.ellipsised) {
      EXPECT_TRUE(lines.back().ends_with("\u2026")) << lines.back();
    }
    // Whatever happened, every line lies inside the rect.
    const Rect box = t->textBounds(), r = t->rectTransform()->rect();
    EXPECT_GE(box.x, r.x - 0.5f);
    EXPECT_LE(box.xMax(), r.xMax() + 0.5f);
    EXPECT_GE(box.y, r.y - 0.5f);
    EXPECT_LE(box.yMax(), r.yMax() + 0.5f);
    // No line ends inside a word: each break falls at a space or a hyphen.
    if (!c.ellipsised && !c.lines.empty()) {
      std::string joined;
      for (const auto& l : lines) joined += (joined.empty() || joined.back() == '-' ? "" : " ") + l;
      EXPECT_EQ(joined, c.text);
    }
    Object::DestroyImmediate(t->gameObject());
  }
}

TEST_F(UIGraphic, RichTextReadsTagsPlainTextShowsThem) {
  Canvas* canvas = MakeCanvas();
  RichText* rich = MakeUI<RichText>(canvas, {0.5f, 0.5f}, {800, 200});
  rich->horizontalOverflow = HorizontalWrapMode::Overflow;
  rich->text = "A<color=#FF0000>B</color><b>C</b><size=80>D</size><nope>";
  const UIMesh& m = rich->mesh();
  // A, B, C, D and the unknown tag's six visible characters, drawn as written.
  ASSERT_EQ(m.vertices.size(), (4u + 6u) * 4u);
  EXPECT_EQ(m.vertices[0].color, Color::white());
  EXPECT_EQ(m.vertices[4].color, Color(1, 0, 0, 1));
  const float hA = m.vertices[1].position.y - m.vertices[0].position.y;   // 'A' at 40
  const float hD = m.vertices[13].position.y - m.vertices[12].position.y;  // 'D' at 80
  EXPECT_NEAR(hD / hA, 2.0f, 0.1f);

  Text* plain = MakeUI<Text>(canvas, {0.5f, 0.5f}, {2000, 200});
  plain->horizontalOverflow = HorizontalWrapMode::Overflow;
  plain->text = "<b>x</b>";
  EXPECT_EQ(plain->mesh().vertices.size(), 8u * 4u);
  // The two kinds are told apart by type.
  EXPECT_EQ(rich->gameObject()->GetComponent<Text>(), nullptr);
  EXPECT_EQ(plain->gameObject()->GetComponent<RichText>(), nullptr);
}

TEST_F(UIGraphic, TextReadsUtf8AndSurvivesBadBytes) {
  Canvas* canvas = MakeCanvas();
  Text* t = MakeUI<Text>(canvas, {0.5f, 0.5f}, {2000, 200});
  t->horizontalOverflow = HorizontalWrapMode::Overflow;
  t->text = "Größe";
  EXPECT_EQ(t->mesh().vertices.size(), 5u * 4u);
  t->text = std::string("a\xC3") + "b\xFF";  // truncated sequence and a stray byte
  EXPECT_NO_FATAL_FAILURE(t->mesh());
  EXPECT_GE(t->mesh().vertices.size(), 2u * 4u);
}

}  // namespace phonerun_test

namespace phonerun_test {

TEST_F(UIGraphic, ToolkitSpritesLoadByPathWithTheirBorders) {
  for (const char* name : {"Panel", "Button", "Frame", "Shadow", "Circle", "Pill"}) {
    Sprite* s = Resources::Load<Sprite>(std::string("Sprites/UI/") + name);
    ASSERT_NE(s, nullptr) << name;
    ASSERT_NE(s->texture.get(), nullptr) << name;
    EXPECT_EQ(s->rect.width, static_cast<float>(s->texture->width)) << name;
    EXPECT_LE(s->border.x + s->border.z, s->rect.width) << name;
  }
  EXPECT_EQ(Resources::Load<Sprite>("Sprites/UI/Panel")->border, Vector4(48, 48, 48, 48));
  // A missing picture is one log line and no sprite.
  EXPECT_EQ(Resources::Load<Sprite>("Sprites/UI/NoSuchThing"), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 1u);
  // A broken picture too.
  EXPECT_EQ(Sprite::LoadFromMemory(reinterpret_cast<const uint8_t*>("not a png"), 9, "junk"), nullptr);
}

}  // namespace phonerun_test

namespace phonerun_test {

TEST_F(UIGraphic, PreserveAspectFitsTheSpriteInsideItsRect) {
  Texture2D tex(200, 100);
  auto sprite = Sprite::Create(&tex, {0, 0, 200, 100});
  Canvas* canvas = MakeCanvas();
  Image* img = MakeUI<Image>(canvas, {0.5f, 0.5f}, {100, 100});
  img->sprite = sprite.get();
  img->preserveAspect = true;
  struct Case {
    Vector2 size, pivot, mn, mx;
  } cases[] = {
      {{100, 100}, {0.5f, 0.5f}, {-50, -25}, {50, 25}},    // wide sprite in a square: letterboxed, centred
      {{100, 100}, {0.5f, 0.0f}, {-50, 0}, {50, 50}},      // pinned to the pivot's edge
      {{400, 100}, {0.5f, 0.5f}, {-100, -50}, {100, 50}},  // a wider rect: pillarboxed
  };
  for (const auto& c : cases) {
    img->rectTransform()->SetSizeDelta(c.size);
    img->rectTransform()->SetPivot(c.pivot);
    img->SetVerticesDirty();
    const UIMesh& m = img->mesh();
    EXPECT_EQ(m.vertices[0].position, c.mn) << c.size.x << " pivot " << c.pivot.y;
    EXPECT_EQ(m.vertices[2].position, c.mx) << c.size.x << " pivot " << c.pivot.y;
  }
}

}  // namespace phonerun_test

namespace phonerun_test {

TEST_F(UIGraphic, ShadowsAndOutlinesDrawCopiesBehindInTheirOwnColour) {
  Canvas* canvas = MakeCanvas();
  Image* img = MakeUI<Image>(canvas, {0.5f, 0.5f}, {100, 100});
  img->color = {1, 0, 0, 0.5f};
  auto* shadow = img->gameObject()->AddComponent<Shadow>();
  shadow->effectColor = {0, 0, 1, 1};
  shadow->effectDistance = {4, -6};
  ASSERT_EQ(img->mesh().vertices.size(), 8u);
  EXPECT_EQ(img->mesh().vertices[0].position, Vector2(-46, -56));  // the copy comes first: it is behind
  EXPECT_EQ(img->mesh().vertices[4].position, Vector2(-50, -50));
  ui().BuildDrawList();
  const auto& v = ui().drawList().vertices;
  EXPECT_EQ(v[0].color, 0x80u << 24 | 0xFFu << 16);  // its own blue, at the image's alpha
  EXPECT_EQ(v[4].color, 0x80u << 24 | 0xFFu);        // the image itself, red

  shadow->effectDistance = {2, -2};
  EXPECT_EQ(img->mesh().vertices[0].position, Vector2(-48, -52));
  shadow->SetEnabled(false);
  EXPECT_EQ(img->mesh().vertices.size(), 4u);
  Object::DestroyImmediate(shadow);
  img->gameObject()->AddComponent<Outline>();
  EXPECT_EQ(img->mesh().vertices.size(), 20u);
  EXPECT_EQ(img->mesh().indices.size(), 30u);
  EXPECT_EQ(img->mesh().indices[24], 16u);  // the original quad, last, after four copies
}

}  // namespace phonerun_test
