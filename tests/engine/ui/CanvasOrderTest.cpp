// The canvases' draw order and root status kept between frames: re-sorted when an
// order changes, gathered again when a canvas moves under another, and no geometry
// made when nothing draws.
#include "UIFixture.h"

#include "engine/render/Camera.h"

using namespace engine;

namespace phonerun_test {
namespace {

class ListCounter final : public UIRenderBackend {
 public:
  void Submit(const UIDrawList& list, Vector2) override {
    vertices = list.vertices.size();
    if (!list.vertices.empty()) first = list.vertices[0];
  }
  size_t vertices = 0;
  UIDrawVertex first{};
};

}  // namespace

TEST_F(UITest, CanvasOrderFollowsOrdersAndParentsFromFrameToFrame) {
  Canvas* a = MakeCanvas(0, 0, "A");
  Canvas* b = MakeCanvas(0, 0, "B");
  Image* inB = MakeUI<Image>(b, {0.5f, 0.5f}, {100, 100});
  Step();
  EXPECT_EQ(ui().sortedCanvases(), (std::vector<Canvas*>{a, b}));
  a->sortingOrder = 5;
  Step();
  EXPECT_EQ(ui().sortedCanvases(), (std::vector<Canvas*>{b, a}));
  // Under A, B is part of A's tree: its image draws in A's order.
  b->transform()->SetParent(a->transform(), false);
  Step();
  EXPECT_EQ(ui().sortedCanvases(), (std::vector<Canvas*>{a}));
  ASSERT_FALSE(a->drawOrder().empty());
  EXPECT_EQ(a->drawOrder().back().get(), inB);
  // Switched off, A no longer holds B: B is a root again.
  a->SetEnabled(false);
  Step();
  EXPECT_EQ(ui().sortedCanvases(), (std::vector<Canvas*>{b}));
  a->SetEnabled(true);
  b->transform()->SetParent(nullptr, false);
  Step();
  EXPECT_EQ(ui().sortedCanvases(), (std::vector<Canvas*>{b, a}));
}

TEST_F(UITest, NothingDrawsNoGeometryIsMade) {
  Canvas* c = MakeCanvas();
  MakeUI<Image>(c, {0.5f, 0.5f}, {100, 100});
  Step();
  EXPECT_TRUE(ui().drawList().vertices.empty());
  EXPECT_FALSE(c->drawOrder().empty());  // laid out for the pointer all the same
  ListCounter counter;
  ui().SetBackend(&counter);
  Step();
  EXPECT_EQ(counter.vertices, 4u);
  ui().SetBackend(nullptr);
}

// A graphic's vertices are kept from frame to frame and made again when its colour
// or place changes; a world-space graphic the camera cannot see is left out.
TEST_F(UITest, TheListFollowsChangesAndLeavesOutWhatTheCameraCannotSee) {
  ListCounter list;
  ui().SetBackend(&list);
  Canvas* c = MakeCanvas();
  c->GetComponent<CanvasScaler>()->uiScaleMode = ScaleMode::ConstantPixelSize;
  Image* img = MakeUI<Image>(c, {0.5f, 0.5f}, {100, 100});
  Step();
  ASSERT_EQ(list.vertices, 4u);
  const UIDrawVertex was = list.first;
  Step();
  EXPECT_EQ(list.first.position, was.position);
  EXPECT_EQ(list.first.color, was.color);
  img->color = {1, 0, 0, 1};
  Step();
  EXPECT_EQ(list.first.color, 0xFF0000FFu);
  img->rectTransform()->SetAnchoredPosition({10, 0});
  Step();
  EXPECT_FLOAT_EQ(list.first.position.x, was.position.x + 10);

  auto* eye = Make("Main Camera");
  eye->tag = "MainCamera";
  eye->AddComponent<Camera>();
  auto* sign = Make("Sign");
  sign->AddComponent<Canvas>()->renderMode = CanvasRenderMode::WorldSpace;
  sign->transform()->SetLocalScale({0.01f, 0.01f, 0.01f});
  sign->transform()->SetPosition({0, 0, 10});
  MakeUI<Image>(sign->GetComponent<Canvas>(), {0.5f, 0.5f}, {100, 100});
  Step();
  EXPECT_EQ(list.vertices, 8u);  // ahead of the camera: drawn
  sign->transform()->SetPosition({0, 0, -10});
  Step();
  EXPECT_EQ(list.vertices, 4u);  // behind it: left out
  ui().SetBackend(nullptr);
}

// Laid out without drawing, a canvas whose tree did not change keeps its last
// layout; a changed size, a switched object or a new element is laid out again.
TEST_F(UITest, ALayoutKeptBetweenFramesFollowsEveryChange) {
  Canvas* c = MakeCanvas();
  c->GetComponent<CanvasScaler>()->uiScaleMode = ScaleMode::ConstantPixelSize;
  RectTransform* panel = MakeRect(c, {0.5f, 0.5f}, {200, 100}, {0, 0}, "Panel");
  RectTransform* corner = MakeRect(panel, {1, 1}, {10, 10}, {0, 0}, "Corner");  // pinned to the top right
  Image* mark = corner->gameObject()->AddComponent<Image>();
  Step();
  Step();
  const Vector2 was = Centre(corner);
  panel->SetSizeDelta({400, 100});
  Step();
  EXPECT_FLOAT_EQ(Centre(corner).x, was.x + 100);
  corner->gameObject()->SetActive(false);
  Step();
  EXPECT_TRUE(c->drawOrder().empty());
  corner->gameObject()->SetActive(true);
  Step();
  ASSERT_EQ(c->drawOrder().size(), 1u);
  EXPECT_EQ(c->drawOrder()[0].get(), mark);
  Image* added = MakeUI<Image>(panel, {0, 0}, {10, 10}, {0, 0}, "Added");
  Step();
  ASSERT_EQ(c->drawOrder().size(), 2u);
  EXPECT_EQ(c->drawOrder()[1].get(), added);
  mark->SetEnabled(false);
  Step();
  ASSERT_EQ(c->drawOrder().size(), 1u);
  EXPECT_EQ(c->drawOrder()[0].get(), added);
}

// Each canvas keeps its layout on its own: a change under one is laid out while the
// other is kept, and so is a change under the other next, an element moved across,
// one destroyed, and a change under a nested canvas (counted on its root) or under
// one that is a root again after it was nested.
TEST_F(UITest, EachCanvasKeepsItsLayoutUntilSomethingUnderItChanges) {
  Canvas* a = MakeCanvas(0, 0, "A");
  Canvas* b = MakeCanvas(0, 0, "B");
  for (Canvas* c : {a, b}) c->GetComponent<CanvasScaler>()->uiScaleMode = ScaleMode::ConstantPixelSize;
  RectTransform* pa = MakeRect(a, {0.5f, 0.5f}, {200, 100}, {0, 0}, "PanelA");
  RectTransform* ca = MakeRect(pa, {1, 1}, {10, 10}, {0, 0}, "CornerA");
  RectTransform* pb = MakeRect(b, {0.5f, 0.5f}, {200, 100}, {0, 0}, "PanelB");
  RectTransform* cb = MakeRect(pb, {1, 1}, {10, 10}, {0, 0}, "CornerB");
  Image* mark = ca->gameObject()->AddComponent<Image>();
  Step();
  Step();
  const Vector2 wasA = Centre(ca), wasB = Centre(cb);
  pa->SetSizeDelta({400, 100});
  Step();
  EXPECT_FLOAT_EQ(Centre(ca).x, wasA.x + 100);
  EXPECT_FLOAT_EQ(Centre(cb).x, wasB.x);
  pb->SetSizeDelta({300, 100});
  Step();
  EXPECT_FLOAT_EQ(Centre(cb).x, wasB.x + 50);

  mark->transform()->SetParent(pb->transform(), false);
  Step();
  EXPECT_TRUE(a->drawOrder().empty());
  ASSERT_EQ(b->drawOrder().size(), 1u);
  EXPECT_EQ(b->drawOrder()[0].get(), mark);
  Object::DestroyImmediate(mark->gameObject());
  Step();
  EXPECT_TRUE(b->drawOrder().empty());

  // A canvas nested in A: what changes under it lays A out again.
  RectTransform* np = MakeRect(pa, {0.5f, 0.5f}, {100, 100}, {0, 0}, "Nested");
  Canvas* nested = np->gameObject()->AddComponent<Canvas>();
  RectTransform* nc = MakeRect(np, {1, 1}, {10, 10}, {0, 0}, "NestedCorner");
  Step();
  EXPECT_EQ(ui().sortedCanvases(), (std::vector<Canvas*>{a, b}));
  const Vector2 wasN = Centre(nc);
  np->SetSizeDelta({120, 100});
  Step();
  EXPECT_FLOAT_EQ(Centre(nc).x, wasN.x + 10);
  // Out of A, a root of its own: laid out as one before its layout is kept.
  np->transform()->SetParent(nullptr, true);
  Step();
  ASSERT_EQ(ui().sortedCanvases().size(), 3u);
  nc->gameObject()->AddComponent<Image>();
  Step();
  EXPECT_EQ(nested->drawOrder().size(), 1u);
}

// An overlay whose tree is kept is not sized again while nothing it follows moved; a
// new screen, a new scale factor or its parent moved sizes it again all the same.
TEST_F(UITest, AKeptOverlayFollowsTheScreenItsScalerAndItsParent) {
  Canvas* c = MakeCanvas();
  RectTransform* corner = MakeRect(c, {1, 1}, {10, 10}, {-5, -5}, "Corner");  // its centre 5 px in from the top right
  Step();
  Step();
  EXPECT_NEAR(Centre(corner).x, 1248 - 5, 1e-3);
  Screen(1080, 2400);
  Step();
  EXPECT_NEAR(Centre(corner).x, 1080 - 5 * 1080.0f / 1248, 1e-2);
  EXPECT_NEAR(Centre(corner).y, 2400 - 5 * 1080.0f / 1248, 1e-2);
  c->GetComponent<CanvasScaler>()->referenceResolution = {540, 1200};  // twice the factor
  Step();
  EXPECT_NEAR(Centre(corner).x, 1080 - 10, 1e-2);
  auto* holder = Make("Holder");
  c->transform()->SetParent(holder->transform(), true);
  Step();
  holder->transform()->SetPosition({300, -200, 0});
  holder->transform()->SetLocalScale({2, 2, 2});
  Step();
  EXPECT_NEAR(Centre(corner).x, 1080 - 10, 1e-2);
  EXPECT_NEAR(Centre(corner).y, 2400 - 10, 1e-2);
}

// World-space canvases of one order draw far to near from the camera, and change
// places when the camera passes between them; a sign beside the road stays in the
// list while it is in view and leaves it when the camera turns away.
TEST_F(UITest, WorldCanvasesOfOneOrderDrawFarToNearAsTheCameraMoves) {
  auto* eye = Make("Main Camera");
  eye->tag = "MainCamera";
  eye->AddComponent<Camera>();
  auto sign = [&](float z, std::string_view name) {
    auto* go = Make(name);
    auto* c = go->AddComponent<Canvas>();
    c->renderMode = CanvasRenderMode::WorldSpace;
    go->transform()->SetLocalScale({0.01f, 0.01f, 0.01f});
    go->transform()->SetPosition({0, 0, z});
    return c;
  };
  Canvas* near = sign(10, "Near");
  Canvas* far = sign(30, "Far");
  Step();
  EXPECT_EQ(ui().sortedCanvases(), (std::vector<Canvas*>{far, near}));
  eye->transform()->SetPosition({0, 0, 40});
  eye->transform()->SetRotation(engine::Quaternion(engine::Vector3(0, engine::Mathf::PI, 0)));
  Step();
  EXPECT_EQ(ui().sortedCanvases(), (std::vector<Canvas*>{near, far}));
  // Laid out while in view; turned away from, its list is let go until it is seen again.
  Image* img = MakeUI<Image>(far, {0.5f, 0.5f}, {100, 100});
  Step();
  ASSERT_EQ(far->drawOrder().size(), 1u);
  EXPECT_EQ(far->drawOrder()[0].get(), img);
  eye->transform()->SetRotation(engine::Quaternion(1, 0, 0, 0));
  Step();
  EXPECT_TRUE(far->drawOrder().empty());
  eye->transform()->SetRotation(engine::Quaternion(engine::Vector3(0, engine::Mathf::PI, 0)));
  Step();
  EXPECT_EQ(far->drawOrder().size(), 1u);
}

}  // namespace phonerun_test
