// What the camera shows: while the win menu comes up the rig trails the phone through
// the finish arch, whose banner must pass over it, never fill the view; and in a window
// of any shape, anywhere along the road, the ground reaches as far as the camera sees.
#include "app/play/Autopilot.h"
#include "RunFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/world/End.h"

#include <algorithm>
#include <ostream>
#include <tuple>

using namespace Tovrin;
using phonerun_play::Autopilot;
using phonerun_test::RunTest;

namespace {

class WinView : public RunTest {
 protected:
  End* Finish() {
    std::vector<End*> ends;
    map()->gameObject()->GetComponentsInChildren(ends, true);
    return ends.size() == 1 ? ends[0] : nullptr;
  }
  engine::Bounds BannerBounds() {
    End* end = Finish();
    EXPECT_NE(end, nullptr);
    engine::Transform* banner = end ? end->transform()->Find("Arch/Banner") : nullptr;
    EXPECT_NE(banner, nullptr);
    auto* r = banner ? banner->GetComponent<engine::Renderer>() : nullptr;
    return r ? r->worldBounds() : engine::Bounds{};
  }
  // The share of the screen (0..1) that a box covers, as the rectangle around its
  // corners; a box wholly behind the camera covers none, one reaching across the near
  // plane is counted as covering all of it.
  static float ScreenShare(const engine::Camera& cam, const engine::Bounds& b) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    int behind = 0;
    for (int i = 0; i < 8; ++i) {
      const engine::Vector3 c((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z);
      const engine::Vector3 s = cam.WorldToScreenPoint(c);
      if (s.z < cam.nearClipPlane) {
        ++behind;
        continue;
      }
      x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
    }
    if (behind) return behind == 8 ? 0.0f : 1.0f;
    const float w = static_cast<float>(cam.pixelWidth()), h = static_cast<float>(cam.pixelHeight());
    const float cw = std::clamp(x1, 0.0f, w) - std::clamp(x0, 0.0f, w);
    const float ch = std::clamp(y1, 0.0f, h) - std::clamp(y0, 0.0f, h);
    return cw * ch / (w * h);
  }
};

TEST_F(WinView, TheFinishBannerPassesOverTheCameraDuringTheWinPause) {
  Boot(1);
  Play();
  Autopilot pilot;
  ASSERT_TRUE(StepUntil([&] {
    pilot.Drive();
    return state() != States::Playing;
  }, 40.0f));
  pilot.Lift();
  ASSERT_EQ(state(), States::Win);
  const engine::Bounds banner = BannerBounds();
  const engine::Camera& cam = *TRBehaviour::cam()->trCamera;
  float most = 0, closest = 1e9f;
  for (int frame = 0; frame < 120; ++frame) {  // the two seconds the win menu takes to settle
    Step();
    const engine::Vector3 p = cam.transform()->position();
    const engine::Vector3 nearest = glm::clamp(p, banner.min, banner.max);
    closest = std::min(closest, glm::length(p - nearest));
    most = std::max(most, ScreenShare(cam, banner));
  }
  EXPECT_GT(closest, 0.5f) << "metres between the camera and the banner";
  EXPECT_LT(most, 0.05f) << "share of the screen the banner covers";
  std::printf("win pause: camera at least %.2f m from the banner, which covers at most %.1f%% of the screen\n", closest,
              most * 100.0f);
}

struct Window {
  const char* what;
  int w, h;
};
void PrintTo(const Window& w, std::ostream* os) { *os << w.what << " " << w.w << "x" << w.h; }

class GroundView : public WinView, public ::testing::WithParamInterface<std::tuple<Window, int>> {
 protected:
  // The grass is strips around the road (none under it, where the road covers it):
  // together with the road they make one box on the ground.
  engine::Bounds GrassBounds() {
    std::vector<engine::Renderer*> rs;
    map()->gameObject()->GetComponentsInChildren(rs, true);
    engine::Bounds all;
    bool any = false;
    for (engine::Renderer* r : rs) {
      engine::Transform* parent = r->transform()->parent();
      if (!parent || parent->gameObject()->name != "Grass") continue;
      const engine::Bounds b = r->worldBounds();
      all = any ? engine::Bounds{glm::min(all.min, b.min), glm::max(all.max, b.max)} : b;
      any = true;
    }
    if (!any) ADD_FAILURE() << "the level has no grass";
    return all;
  }
};

// Rays through the window's left, right and bottom edges: each that comes down to the
// grass's height within the far clip distance must come down on grass, or the sky shows
// below the horizon there.
TEST_P(GroundView, TheGroundReachesAsFarAsTheCameraSees) {
  const auto [win, level] = GetParam();
  {
    Boot(level);
    engine::Camera& cam = *TRBehaviour::cam()->trCamera;
    cam.SetTargetSize(win.w, win.h);
    const engine::Bounds grass = GrassBounds();
    const float groundY = grass.max.y;
    End* end = Finish();
    ASSERT_NE(end, nullptr);
    engine::Transform* rig = TRBehaviour::cam()->transform();
    const engine::Vector3 start = rig->position();
    int misses = 0, rays = 0;
    std::string first;
    for (float z = start.z; z <= end->transform()->position().z + 40.0f; z += 25.0f) {
      for (float x : {-2.0f, 2.0f}) {  // the rig's sideways box
        rig->SetPosition({x, start.y, z});
        const engine::Vector3 eye = cam.transform()->position();
        for (int k = 0; k <= 40; ++k) {
          const float t = static_cast<float>(k) / 40.0f;
          for (const engine::Vector3 v : {engine::Vector3(0, t, 1), engine::Vector3(1, t, 1), engine::Vector3(t, 0, 1)}) {
            const engine::Vector3 far = cam.ViewportToWorldPoint({v.x, v.y, cam.farClipPlane});
            if (far.y >= groundY) continue;  // above the horizon, or meeting the ground past the far plane
            const engine::Vector3 hit = eye + (far - eye) * ((eye.y - groundY) / (eye.y - far.y));
            ++rays;
            if (hit.x < grass.min.x || hit.x > grass.max.x || hit.z < grass.min.z || hit.z > grass.max.z) {
              if (!misses++)
                first = "camera at z " + std::to_string(z) + " sees the sky at x " + std::to_string(hit.x) + ", z " +
                        std::to_string(hit.z);
            }
          }
        }
      }
    }
    EXPECT_GT(rays, 0);
    EXPECT_EQ(misses, 0) << win.what << ": " << first;
  }
}

// The first level, and the last, whose road ends in water before the finish.
INSTANTIATE_TEST_SUITE_P(Windows, GroundView,
                         ::testing::Combine(::testing::Values(Window{"phone", 468, 1008}, Window{"desktop", 1600, 900},
                                                              Window{"phone on its side", 1170, 540},
                                                              Window{"wide phone on its side", 2532, 1050}),
                                            ::testing::Values(1, 20)),
                         [](const auto& info) {
                           const Window& w = std::get<0>(info.param);
                           return std::to_string(w.w) + "x" + std::to_string(w.h) + "_Level" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
