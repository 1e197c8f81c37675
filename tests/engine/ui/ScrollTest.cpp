#include "UIFixture.h"

using namespace engine;

namespace phonerun_test {

// A 600-unit-high scroll view over a column of twenty 100-unit rows, content
// pinned at the top as a road of nodes or a list is authored.
class UIScroll : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    canvas = MakeCanvas();
    view = MakeRect(canvas, {0.5f, 0.5f}, {800, 600}, {0, 0}, "Scroll");
    view->gameObject()->AddComponent<Image>();
    view->gameObject()->AddComponent<RectMask2D>();
    scroll = view->gameObject()->AddComponent<ScrollRect>();
    content = MakeRect(view, {0, 1}, {0, 2000}, {0, 0}, "Content");
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 2000});
    for (int i = 0; i < 20; ++i) {
      auto* row = MakeRect(content, {0.5f, 1}, {760, 96}, {0, -50.0f - 100.0f * i}, "Row");
      row->gameObject()->AddComponent<Image>();
    }
    scroll->content = content;
    Step();
  }
  // Top of the content relative to the top of the view, in units (0: aligned).
  float ContentTopOverView() {
    Canvas::ForceUpdateCanvases();
    Vector3 c[4], v[4];
    content->GetWorldCorners(c);
    view->GetWorldCorners(v);
    return c[1].y - v[1].y;
  }
  Canvas* canvas = nullptr;
  RectTransform* view = nullptr;
  RectTransform* content = nullptr;
  ScrollRect* scroll = nullptr;
};

TEST_F(UIScroll, NormalisedPositionMatchesContentPosition) {
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-4f);  // pinned at the top
  struct Case {
    float normalised;
    float contentAbove;  // how far the content's top sits above the view's top
  } cases[] = {{1, 0}, {0, 1400}, {0.5f, 700}, {0.25f, 1050}};
  for (const auto& c : cases) {
    scroll->SetVerticalNormalizedPosition(c.normalised);
    EXPECT_NEAR(ContentTopOverView(), c.contentAbove, 0.01f) << c.normalised;
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), c.normalised, 1e-4f);
  }
  // Reading back a position set by moving the content.
  content->SetAnchoredPosition({0, 350});
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.75f, 1e-4f);
  // The view rests where it was put: no drift from the elastic ends.
  StepSeconds(1.0f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.75f, 1e-4f);
}

TEST_F(UIScroll, DragScrollsFlingsAndSnapsBackFromTheEnds) {
  auto& es = ui().eventSystem;
  const Vector2 mid{624, 1344};
  // A drag that starts on a row (a graphic without handlers) scrolls the view.
  es.PointerDown(0, mid);
  for (int i = 1; i <= 10; ++i) {
    es.PointerMove(0, mid + Vector2{0, 30.0f * i});
    Step();
  }
  // It follows the finger from where the press became a drag.
  EXPECT_NEAR(ContentTopOverView(), 300 - es.pixelDragThreshold(), 0.5f);
  es.PointerUp(0, mid + Vector2{0, 300});
  // Inertia carries it further, then it slows down and stops.
  const float atRelease = ContentTopOverView();
  StepSeconds(0.2f);
  EXPECT_GT(ContentTopOverView(), atRelease + 10);
  StepSeconds(5.0f);
  EXPECT_EQ(scroll->velocity, Vector2(0, 0));
  const float rest = ContentTopOverView();
  EXPECT_LE(rest, 1400.01f);

  // Pulled down past the top: it stretches less than the finger moves, and eases back.
  scroll->SetVerticalNormalizedPosition(1);
  es.PointerDown(0, mid);
  es.PointerMove(0, mid + Vector2{0, -60});
  es.PointerMove(0, mid + Vector2{0, -400});
  Step();
  const float stretched = -ContentTopOverView();
  EXPECT_GT(stretched, 50);
  EXPECT_LT(stretched, 400);
  es.PointerUp(0, mid + Vector2{0, -400});
  StepSeconds(2.0f);
  EXPECT_NEAR(ContentTopOverView(), 0, 0.5f);
}

TEST_F(UIScroll, VerticalOffHoldsStillAndButtonsInsideStillClick) {
  int clicks = 0;
  auto* row = content->transform()->GetChild(0)->gameObject();
  row->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  Step();
  auto& es = ui().eventSystem;
  const Vector2 rowAt = Centre(row->GetComponent<RectTransform>());
  Tap(rowAt);
  EXPECT_EQ(clicks, 1);
  // A drag that starts on the button scrolls and does not click.
  es.PointerDown(0, rowAt);
  es.PointerMove(0, rowAt + Vector2{0, 200});
  es.PointerUp(0, rowAt + Vector2{0, 200});
  EXPECT_EQ(clicks, 1);
  EXPECT_GT(ContentTopOverView(), 100);

  // Scrolling switched off (the road's climb): drags do nothing.
  scroll->SetVerticalNormalizedPosition(1);
  scroll->vertical = false;
  es.PointerDown(0, {624, 1344});
  es.PointerMove(0, {624, 1744});
  es.PointerUp(0, {624, 1744});
  StepSeconds(0.5f);
  EXPECT_NEAR(ContentTopOverView(), 0, 0.01f);
  // Rows scrolled out of the view are clipped: a tap there hits nothing.
  EXPECT_EQ(ui().eventSystem.ObjectUnder({624, 1344 + 350}), nullptr);
}

}  // namespace phonerun_test

namespace phonerun_test {

// The win menu's road: nodes instantiated one by one as the last child of a column
// that grows with them, inside a scroll view, read right after a forced layout.
TEST_F(UIScroll, AColumnStacksNewRowsAndGrowsTheContent) {
  RectTransform* road = MakeRect(canvas, {0.5f, 0.5f}, {800, 600}, {300, 0}, "Road");
  auto* roadScroll = road->gameObject()->AddComponent<ScrollRect>();
  RectTransform* nodes = MakeRect(road, {0, 1}, {0, 0}, {0, 0}, "Nodes");
  nodes->SetAnchors({0, 1}, {1, 1});
  nodes->SetPivot({0.5f, 1});
  auto* column = nodes->gameObject()->AddComponent<VerticalLayoutGroup>();
  column->spacing = 20;
  column->padding.top = 40;
  column->padding.bottom = 60;
  column->childAlignment = TextAnchor::UpperCenter;
  column->childForceExpandHeight = false;
  nodes->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
  roadScroll->content = nodes;
  // The player's marker lives among the nodes but is placed by hand.
  RectTransform* holder = MakeRect(nodes, {0.5f, 1}, {80, 80}, {123, -456}, "Holder");
  holder->gameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;

  auto tmpl = GameObject::CreateDormant("Node");
  auto* trt = tmpl->AddComponent<RectTransform>();
  trt->SetSizeDelta({200, 150});
  const int N = 20;
  for (int k = N - 1; k >= 0; --k) {
    GameObject* node = Instantiate(tmpl.get(), nodes->transform());
    node->name = "Node" + std::to_string(k);
  }
  Canvas::ForceUpdateCanvases();
  EXPECT_FLOAT_EQ(nodes->rect().height, 40 + N * 150 + (N - 1) * 20 + 60);
  float prevY = 0;
  for (int k = 0; k < N; ++k) {
    auto* rt = nodes->transform()->Find("Node" + std::to_string(k))->gameObject()->GetComponent<RectTransform>();
    const float y = rt->transform()->localPosition().y;
    if (k == 0) EXPECT_FLOAT_EQ(y, -nodes->rect().height + 60 + 75);  // the bottom node, above the padding
    else EXPECT_FLOAT_EQ(y - prevY, 170) << k;                        // equal steps upward
    EXPECT_FLOAT_EQ(rt->transform()->localPosition().x, 0) << k;     // centred across
    EXPECT_FLOAT_EQ(rt->rect().height, 150);
    prevY = y;
  }
  EXPECT_EQ(holder->anchoredPosition(), Vector2(123, -456));
  // Hidden rows leave no gap; a row-wide control stretches across the padding.
  nodes->transform()->Find("Node5")->gameObject()->SetActive(false);
  column->childControlWidth = true;
  column->padding.left = 30;
  column->padding.right = 10;
  Canvas::ForceUpdateCanvases();
  EXPECT_FLOAT_EQ(nodes->rect().height, 40 + (N - 1) * 150 + (N - 2) * 20 + 60);
  auto* top = nodes->transform()->Find("Node19")->gameObject()->GetComponent<RectTransform>();
  EXPECT_FLOAT_EQ(top->rect().width, 800 - 40);
  Vector3 c[4];
  top->GetWorldCorners(c);
  Vector3 v[4];
  road->GetWorldCorners(v);
  EXPECT_NEAR(c[0].x - v[0].x, 30, 0.01f);
}

}  // namespace phonerun_test
