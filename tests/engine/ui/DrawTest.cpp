#include "UIFixture.h"

#include <memory>
#include <vector>

#include "engine/render/OffscreenContext.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Sprite.h"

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


// A nine-sliced panel's middle that is one colour draws without reading its picture.
// Beside it the same panel with one mark at the very centre of its picture, which
// leaves the middle no longer one colour and so drawn from the picture: at every size
// (larger than its picture, as large, smaller, where smaller mip levels are read) the
// two show the same pixels everywhere but around that mark, the middle's edge with the
// border included.
TEST_F(UITest, AFlatMiddleOfASlicedPanelShowsWhatItsPictureWouldAtEverySize) {
  OffscreenContext ctx;
  {
    LogCapture quiet;
    if (!ctx.Create()) GTEST_SKIP() << "no surfaceless EGL here: " << ctx.error();
  }
  RenderSystem* rs = &RenderSystem::Get();
  const int W = 200, H = 200;
  ASSERT_TRUE(rs->AttachDevice(W, H));
  ASSERT_TRUE(rs->SetOffscreenTarget(W, H, 0));
  Canvas* canvas = MakeCanvas();
  canvas->GetComponent<CanvasScaler>()->uiScaleMode = ScaleMode::ConstantPixelSize;
  struct Case {
    float size;        // canvas units (pixels) a side
    int x, y, apart;   // the unmarked panel's centre, from the bottom-left; the marked one `apart` to its right
    float mark;        // pixels around the centre that the mark reaches
    int flatFrom;      // the picture's middle is one colour from this texel to 32 less it
    const char* what;
  } cases[] = {{80, 45, 155, 100, 10, 8, "larger, flat exactly within the slices"},
               {64, 45, 75, 100, 8, 7, "larger, flat a texel beyond the slices"},
               {32, 25, 20, 50, 4, 7, "as large"},
               {27, 125, 20, 50, 4, 7, "smaller"}};
  std::vector<std::unique_ptr<Texture2D>> pictures;
  std::vector<std::unique_ptr<Sprite>> sprites;
  for (const Case& c : cases)
    for (int side = 0; side < 2; ++side) {
      Texture2D* t = pictures.emplace_back(std::make_unique<Texture2D>(32, 32)).get();
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
          const bool middle = x >= c.flatFrom && x < 32 - c.flatFrom && y >= c.flatFrom && y < 32 - c.flatFrom;
          Color col = middle ? Color(0.2f, 0.6f, 0.9f, 1) : Color(1, 0.1f + 0.02f * x, 0.05f * (y % 4), 0.8f);
          if (side == 1 && x == 16 && y == 16) col = Color(0.9f, 0.6f, 0.9f, 1);
          t->SetPixel(x, y, col);
        }
      t->repeat = false;
      sprites.push_back(Sprite::Create(t, Rect(0, 0, 32, 32), {0.5f, 0.5f}, {8, 8, 8, 8}));
      Image* im = MakeUI<Image>(canvas, {0, 0}, {c.size, c.size},
                                {static_cast<float>(c.x + side * c.apart), static_cast<float>(c.y)});
      im->sprite = sprites.back().get();
      im->type = ImageType::Sliced;
    }
  Step();
  Step();
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(rs->ReadPixels(px, w, h));
  for (const Case& c : cases) {
    int differ = 0, shown = 0;
    const int half = static_cast<int>(c.size / 2) + 2;
    for (int dy = -half; dy < half; ++dy)
      for (int dx = -half; dx < half; ++dx) {
        if (std::abs(dx + 0.5f) < c.mark && std::abs(dy + 0.5f) < c.mark) continue;
        const size_t row = static_cast<size_t>(H - 1 - (c.y + dy)) * W;
        const uint8_t* p = &px[(row + static_cast<size_t>(c.x + dx)) * 4];
        const uint8_t* q = &px[(row + static_cast<size_t>(c.x + c.apart + dx)) * 4];
        for (int ch = 0; ch < 3; ++ch) differ += std::abs(int(p[ch]) - int(q[ch])) > 1;
        shown += p[2] > 200;  // the middle's blue
      }
    EXPECT_EQ(differ, 0) << c.what;
    EXPECT_GT(shown, 4) << c.what;
  }
  engine->Shutdown();
  rs->DetachDevice();
}

}  // namespace phonerun_test
