// The canvases' draw order and root status kept between frames: re-sorted when an
// order changes, gathered again when a canvas moves under another, and no geometry
// made when nothing draws.
#include "UIFixture.h"

using namespace engine;

namespace phonerun_test {
namespace {

class ListCounter final : public UIRenderBackend {
 public:
  void Submit(const UIDrawList& list, Vector2) override { vertices = list.vertices.size(); }
  size_t vertices = 0;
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

}  // namespace phonerun_test
