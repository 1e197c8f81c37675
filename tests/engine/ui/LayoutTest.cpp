/*
 * Checks where rectangles land on the screen: the canvas scale factor, anchors, offsets and
 * pivots, moves made through the transform, an overlay canvas under a posed parent, and a menu
 * loaded from JSON. Expected corners are worked out in canvas units, multiplied by the factor
 * where it is not 1, and compared with the pixels from GetWorldCorners. A test changes the screen
 * or the rectangles, runs Canvas::ForceUpdateCanvases or Step, and then reads the corners, because
 * that pass brings the layout up to date.
 */
#include "UIFixture.h"

using namespace engine;

namespace phonerun_test {
namespace {

// Corners run clockwise from the bottom-left: 0 bottom-left, 1 top-left, 2 top-right. Index 1 is
// checked too because a wrong order or a skewed shape could still have two correct opposite
// corners.
void ExpectCorners(const RectTransform* rt, Vector2 mn, Vector2 mx, const char* what) {
  Vector3 c[4];
  rt->GetWorldCorners(c);
  EXPECT_NEAR(c[0].x, mn.x, 0.01f) << what;
  EXPECT_NEAR(c[0].y, mn.y, 0.01f) << what;
  EXPECT_NEAR(c[2].x, mx.x, 0.01f) << what;
  EXPECT_NEAR(c[2].y, mx.y, 0.01f) << what;
  EXPECT_NEAR(c[1].x, mn.x, 0.01f) << what;  // top-left
  EXPECT_NEAR(c[1].y, mx.y, 0.01f) << what;
}

// The width and height ratios are blended as logarithms, not as plain numbers. For 2340 x 1080
// they are 1.875 and about 0.402: match 0 gives 1.875, match 1 gives 0.402 and match 0.69 gives
// about 0.648. Both sizes must be above zero, as log2(0) is minus infinity.
float ExpectedFactor(Vector2 screen, float match) {
  return std::exp2(std::lerp(std::log2(screen.x / 1248.0f), std::log2(screen.y / 2688.0f), match));
}

}  // namespace

using UILayout = UITest;

TEST_F(UILayout, ScalerFactorBlendsWidthAndHeightInLogSpace) {
  struct Case {
    Vector2 screen;
    float match;
  } cases[] = {
      {{1248, 2688}, 0.0f}, {{1248, 2688}, 0.69f},  // the reference itself: 1
      {{1080, 2340}, 0.0f}, {{1080, 2340}, 0.69f},  // portrait phone
      {{2340, 1080}, 0.0f}, {{2340, 1080}, 0.69f},  // landscape
      {{468, 1008}, 0.0f},  {{1008, 468}, 0.69f},   // the desktop window
  };
  for (const auto& c : cases) {
    CanvasScaler s;
    s.matchWidthOrHeight = c.match;
    const float want = ExpectedFactor(c.screen, c.match);
    EXPECT_NEAR(s.ComputeScaleFactor(c.screen), want, 1e-4f) << c.screen.x << "x" << c.screen.y << " m=" << c.match;
  }
  // This scaler keeps its default match, so the 2340 / 1248 result below also pins that default to
  // 0.
  CanvasScaler s;
  EXPECT_FLOAT_EQ(s.ComputeScaleFactor({1248, 2688}), 1.0f);
  // Landscape at match 0 fits the width: 2340 / 1248.
  EXPECT_NEAR(s.ComputeScaleFactor({2340, 1080}), 2340.0f / 1248.0f, 1e-4f);
  s.matchWidthOrHeight = 1;
  EXPECT_NEAR(s.ComputeScaleFactor({2340, 1080}), 1080.0f / 2688.0f, 1e-4f);
  // A literal 1 is expected here because the logarithms in ExpectedFactor have no finite value for
  // a zero size.
  EXPECT_FLOAT_EQ(s.ComputeScaleFactor({0, 0}), 1.0f);  // a minimised window keeps a sane factor
}

TEST_F(UILayout, StretchedAndPointAnchorsFollowTheScreen) {
  Canvas* canvas = MakeCanvas(0.0f);
  // A panel stretched over the canvas with 20-unit margins (40 at the top).
  RectTransform* panel = MakeStretched(canvas, "Panel");
  panel->SetOffsetMin({20, 20});
  panel->SetOffsetMax({-20, -40});
  // A 200 x 100 button pinned to the panel's top-right corner, 30 in and 10 down.
  RectTransform* button = MakeRect(panel, {1, 1}, {200, 100}, {-30, -10}, "Button");
  // The anchored position places the pivot, so with the pivot at the top-right, {-30, -10} is the
  // inset of that corner and not of the button's centre.
  button->SetPivot({1, 1});
  // A label centred in the canvas.
  RectTransform* label = MakeRect(canvas, {0.5f, 0.5f}, {300, 80}, {0, 100}, "Label");

  // With match 0 the canvas stays 1248 units wide and its height follows the screen. For 2340 x
  // 1080, f is 1.875 and units is 1248 x 576; the panel's top-right is (1228, 536) units, or
  // (2302.5, 1005) pixels, and the button's is (1198, 526) units.
  for (Vector2 screen : {Vector2{1248, 2688}, Vector2{2340, 1080}, Vector2{540, 1170}}) {
    Screen(screen.x, screen.y);
    Canvas::ForceUpdateCanvases();
    const float f = canvas->scaleFactor();
    EXPECT_NEAR(f, ExpectedFactor(screen, 0), 1e-4f);
    const Vector2 units = screen / f;
    EXPECT_NEAR(canvas->rectTransform()->rect().width, units.x, 0.01f);
    // Screen pixels = units * factor, origin bottom-left.
    ExpectCorners(panel, Vector2{20, 20} * f, (units - Vector2{20, 40}) * f, "panel");
    const Vector2 btnMax = units - Vector2{20, 40} - Vector2{30, 10};
    ExpectCorners(button, (btnMax - Vector2{200, 100}) * f, btnMax * f, "button");
    const Vector2 mid = units * 0.5f + Vector2{0, 100};
    ExpectCorners(label, (mid - Vector2{150, 40}) * f, (mid + Vector2{150, 40}) * f, "label");
    EXPECT_NEAR(panel->rect().width, units.x - 40, 0.01f);
  }
}

TEST_F(UILayout, OffsetsAndEdgesMoveOneSideOnly) {
  Canvas* canvas = MakeCanvas();
  Canvas::ForceUpdateCanvases();
  RectTransform* r = MakeStretched(canvas);
  // The edge setters of the game's rect helpers: left, right, top, bottom.
  r->SetOffsetMin({100, r->offsetMin().y});
  r->SetOffsetMax({-50, r->offsetMax().y});
  r->SetOffsetMax({r->offsetMax().x, -200});
  r->SetOffsetMin({r->offsetMin().x, 300});
  // Each call above passes the other axis back as it was read, so the four edges build up without
  // undoing one another. Negative offsetMax values point inward: the width is 1248 - 100 - 50 =
  // 1098 and the height 2688 - 300 - 200 = 2188.
  EXPECT_EQ(r->offsetMin(), Vector2(100, 300));
  EXPECT_EQ(r->offsetMax(), Vector2(-50, -200));
  const Rect rect = r->rect();
  EXPECT_FLOAT_EQ(rect.width, 1248 - 150);
  EXPECT_FLOAT_EQ(rect.height, 2688 - 500);
  ExpectCorners(r, {100, 300}, {1248 - 50, 2688 - 200}, "edges");

  // Size along one axis with the anchors kept.
  r->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 600);
  // The anchors still span 1248 units, so a width of 600 means a sizeDelta.x of 600 - 1248 = -648.
  EXPECT_FLOAT_EQ(r->rect().width, 600);
}

TEST_F(UILayout, MovesThroughTheTransformFoldIntoTheAnchoredPosition) {
  Canvas* canvas = MakeCanvas();
  RectTransform* r = MakeRect(canvas, {0.5f, 0}, {100, 100}, {0, 50});
  Canvas::ForceUpdateCanvases();
  // A transform tween or a world move of a UI object is an anchored move.
  r->transform()->SetLocalPosition(r->transform()->localPosition() + Vector3{0, 25, 0});
  EXPECT_EQ(r->anchoredPosition(), Vector2(0, 75));
  r->transform()->SetPosition(r->transform()->position() + Vector3{10, 0, 0});
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(r->anchoredPosition(), Vector2(10, 75));
  // The anchor is the middle of the bottom edge, at x = 1248 / 2 = 624, and the pivot is central,
  // so the centre is the anchor plus (10, 75).
  EXPECT_NEAR(Centre(r).x, 624 + 10, 0.01f);
  EXPECT_NEAR(Centre(r).y, 75, 0.01f);

  // A parent that grows moves its corner-anchored children after a layout pass.
  RectTransform* child = MakeRect(r, {1, 1}, {10, 10}, {0, 0});
  Canvas::ForceUpdateCanvases();
  const float before = Centre(child).x;
  r->SetSizeDelta({300, 100});
  Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(Centre(child).x - before, 100, 0.01f);  // the right edge moved 100 (pivot centred)
}

TEST_F(UILayout, OverlayIgnoresAParentsPose) {
  auto* hub = Make("Hub");
  hub->transform()->SetPosition({5, 6, 7});
  hub->transform()->SetLocalScale({2, 2, 2});
  auto* go = Make("Overlay", hub->transform());
  auto* c = go->AddComponent<Canvas>();
  RectTransform* r = MakeStretched(c);
  Screen(1248, 2688);
  Canvas::ForceUpdateCanvases();
  // Had the hub's pose leaked in, the corners would be shifted and the size doubled; they must
  // match the bare screen.
  ExpectCorners(r, {0, 0}, {1248, 2688}, "overlay under a scaled parent");
}

}  // namespace phonerun_test

#include "engine/resources/TemplateLoader.h"

namespace phonerun_test {

TEST_F(UILayout, MenusAuthoredAsTemplatesLoadAndClone) {
  const char* json = R"({
    "name": "Menu",
    "components": [ { "type": "Canvas", "sortingOrder": 3 }, { "type": "CanvasScaler", "matchWidthOrHeight": 0 } ],
    "children": [
      { "name": "Play",
        "components": [
          { "type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
            "anchoredPosition": [0, 200], "sizeDelta": [600, 160] },
          { "type": "Image", "sprite": "Sprites/UI/Button", "imageType": "Sliced", "color": [0.3, 0.8, 0.4, 1] },
          { "type": "Button", "interactable": false, "targetGraphic": "#Play" } ],
        "children": [
          { "name": "Caption",
            "components": [
              { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
              { "type": "Text", "text": "PLAY", "fontSize": 72, "alignment": "MiddleCenter" } ] } ] },
      { "name": "Gauge",
        "components": [
          { "type": "RectTransform", "sizeDelta": [200, 200] },
          { "type": "Image", "imageType": "Filled", "fillMethod": "Radial360", "fillAmount": 1.7 } ] } ]
  })";
  auto tmpl = TemplateLoader::LoadText(json, "menu.json", "Menu");
  ASSERT_NE(tmpl, nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  GameObject* menu = Instantiate(tmpl.get());
  Step();
  auto* play = menu->transform()->Find("Play")->gameObject();
  auto* rt = play->GetComponent<RectTransform>();
  Vector3 c[4];
  rt->GetWorldCorners(c);
  // Anchor and pivot are both bottom centre, so the left edge is 624 - 600 / 2 = 324 and the
  // bottom edge sits 200 up.
  EXPECT_NEAR(c[0].x, 624 - 300, 0.01f);
  EXPECT_NEAR(c[0].y, 200, 0.01f);
  auto* img = play->GetComponent<Image>();
  ASSERT_NE(img->sprite.get(), nullptr);
  EXPECT_EQ(img->sprite->border, Vector4(48, 48, 48, 48));
  auto* b = play->GetComponent<Button>();
  EXPECT_FALSE(b->interactable());
  EXPECT_EQ(b->targetGraphic.get(), img);  // remapped to the copy
  auto* caption = menu->transform()->Find("Play/Caption")->gameObject()->GetComponent<Text>();
  EXPECT_EQ(caption->alignment, TextAnchor::MiddleCenter);
  EXPECT_EQ(caption->rectTransform()->rect().width, 600);
  // An authored fill past the end draws full, as a set one would.
  auto* gauge = menu->transform()->Find("Gauge")->gameObject()->GetComponent<Image>();
  EXPECT_FLOAT_EQ(gauge->fillAmount(), 1.0f);
  // A full radial fill covers the whole 200 x 200 rectangle, so the mesh area must come to 40000.
  EXPECT_NEAR(gauge->mesh().Area(), 200 * 200, 0.5f);
  // The canvas keeps its authored sorting order.
  EXPECT_EQ(menu->GetComponent<Canvas>()->sortingOrder, 3);
}

}  // namespace phonerun_test
