#include "UIFixture.h"

#include "engine/render/OffscreenContext.h"
#include "engine/render/RenderSystem.h"

using namespace engine;

namespace phonerun_test {

// The UI drawn on the GPU into a 100 x 200 offscreen image at one pixel per unit.
TEST_F(UITest, OffscreenImageShowsPanelsFillClipsAndInk) {
  OffscreenContext ctx;
  {
    LogCapture quiet;
    if (!ctx.Create()) GTEST_SKIP() << "no surfaceless EGL here: " << ctx.error();
  }
  RenderSystem* rs = &RenderSystem::Get();
  ASSERT_TRUE(rs->AttachDevice(100, 200));
  ASSERT_TRUE(rs->SetOffscreenTarget(100, 200, 0));
  Canvas* canvas = MakeCanvas();
  canvas->GetComponent<CanvasScaler>()->uiScaleMode = ScaleMode::ConstantPixelSize;
  MakeStretched(canvas, "Back")->gameObject()->AddComponent<Image>()->color = {0, 0, 1, 1};
  // Left half red at the top (y 150..200 from the bottom).
  RectTransform* red = MakeRect(canvas, {0, 1}, {50, 50}, {0, 0}, "Red");
  red->SetPivot({0, 1});
  red->gameObject()->AddComponent<Image>()->color = {1, 0, 0, 1};
  // A yellow gauge filled to 0.4 across the full width at y 100..120.
  Image* gauge = MakeUI<Image>(canvas, {0.5f, 0}, {100, 20}, {0, 110}, "Gauge");
  gauge->color = {1, 1, 0, 1};
  gauge->type = ImageType::Filled;
  gauge->fillMethod = FillMethod::Horizontal;
  gauge->SetFillAmount(0.4f);
  // A view 40 high at y 20..60 over green content 120 high: only the view shows green.
  RectTransform* view = MakeRect(canvas, {0.5f, 0}, {100, 40}, {0, 40}, "View");
  view->gameObject()->AddComponent<RectMask2D>();
  MakeRect(view, {0.5f, 0.5f}, {100, 120}, {0, 0}, "Content")->gameObject()->AddComponent<Image>()->color =
      {0, 1, 0, 1};
  // White ink on a black strip at y 70..95.
  RectTransform* strip = MakeRect(canvas, {0.5f, 0}, {100, 25}, {0, 82.5f}, "Strip");
  strip->gameObject()->AddComponent<Image>()->color = Color::black();
  Text* label = MakeUI<Text>(strip, {0.5f, 0.5f}, {100, 25}, {0, 0}, "Label");
  label->text = "HHHHHH";
  label->fontSize = 20;
  label->alignment = TextAnchor::MiddleCenter;
  Step();
  Step();

  std::vector<uint8_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(rs->ReadPixels(px, w, h));
  ASSERT_EQ(w, 100);
  auto at = [&](int x, int yUp) {
    const uint8_t* p = &px[(static_cast<size_t>(h - 1 - yUp) * w + x) * 4];
    return Color(p[0] / 255.f, p[1] / 255.f, p[2] / 255.f);
  };
  struct Probe {
    int x, y;
    Color want;
    const char* what;
  } probes[] = {
      {20, 180, {1, 0, 0}, "red panel"},       {80, 180, {0, 0, 1}, "background"},
      {20, 110, {1, 1, 0}, "gauge filled"},    {60, 110, {0, 0, 1}, "gauge beyond 0.4"},
      {50, 40, {0, 1, 0}, "content in view"},  {50, 10, {0, 0, 1}, "content clipped below"},
      {50, 65, {0, 0, 1}, "clipped above"},
  };
  for (const auto& p : probes) {
    const Color c = at(p.x, p.y);
    EXPECT_NEAR(c.r, p.want.r, 0.05f) << p.what;
    EXPECT_NEAR(c.g, p.want.g, 0.05f) << p.what;
    EXPECT_NEAR(c.b, p.want.b, 0.05f) << p.what;
  }
  int ink = 0, strip_px = 0;
  for (int y = 72; y < 94; ++y)
    for (int x = 0; x < 100; ++x) {
      ++strip_px;
      ink += at(x, y).r > 0.5f;
    }
  EXPECT_GT(ink, strip_px / 20);  // the letters show
  EXPECT_LT(ink, strip_px / 2);   // and are letters, not a block
  engine->Shutdown();
  rs->DetachDevice();
}

}  // namespace phonerun_test
