// The phone as the player sees it on a running phone, at the portrait shapes from
// 360x640 to 1080x2400: every app's tap area is big enough for a thumb (48 dp with up
// to four apps, 40 dp with six or more; a dp is the window's shorter side / 360) and
// clear of its neighbours, taps off a button's centre still take it, and the road
// ahead stays in view for a second and a half of running.
#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "RunFixture.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "game/apps/AppGrid.h"
#include "game/apps/BtApp.h"
#include "game/apps/Gate.h"

namespace phonerun_test {
namespace {

struct Shape {
  int w, h;
};
void PrintTo(const Shape& s, std::ostream* os) { *os << s.w << "x" << s.h; }
const Shape kShapes[] = {{360, 640}, {540, 1170}, {1080, 2400}};
// Apps whose tap does nothing to the phone's way on an empty road.
const char* const kApps[] = {"Fire", "Elec", "Discord", "Photo", "Time", "GPS"};

class Framing : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    engine::Screen::SetSize(shape.w, shape.h);
  }
  void TearDown() override {
    RunTest::TearDown();
    engine::Screen::SetSize(468, 1008);
  }
  float dp() const { return static_cast<float>(std::min(shape.w, shape.h)) / 360.0f; }

  // A run on an empty road with `count` apps taken through gates, up to speed.
  void RunWithApps(int count) {
    Boot();
    EmptyRoad();
    Play();
    for (int i = 0; i < count; ++i) {
      engine::GameObject* go = Place((std::string("Gates/Gate") + kApps[i]).c_str(), {0, -100, -100});
      ASSERT_NE(go, nullptr);
      go->GetComponent<Tovrin::Gate>()->OnTriggerExit(character()->col.get());
    }
    StepSeconds(1.0f);  // the buttons have grown in, the phone runs at its normal speed
    ASSERT_EQ(state(), Tovrin::States::Playing);
    ASSERT_NEAR(character()->runSpeed, character()->speedBase, 1e-3f);
  }
  std::vector<Tovrin::BtApp*> Buttons() const {
    std::vector<Tovrin::BtApp*> out;
    player()->appPos->gameObject()->GetComponentsInChildren(out, false);
    return out;
  }
  static engine::RectTransform* TapArea(Tovrin::BtApp* b) {
    engine::Transform* t = b->transform()->Find(Tovrin::AppGrid::TAP_AREA);
    return t ? t->GetComponent<engine::RectTransform>() : nullptr;
  }
  // A point of a rect (u, v in 0..1 across it) on the screen, pixels.
  static engine::Vector2 OnScreen(const engine::RectTransform& rt, float u, float v) {
    engine::Vector3 k[4];  // bottom left, top left, top right, bottom right
    rt.GetWorldCorners(k);
    const engine::Vector3 w = k[0] + (k[3] - k[0]) * u + (k[1] - k[0]) * v;
    const engine::Vector3 s = View()->WorldToScreenPoint(w);
    return {s.x, s.y};
  }
  static engine::Camera* View() { return Tovrin::TRBehaviour::cam()->trCamera.get(); }

  Shape shape{468, 1008};
};

// --- tap areas ---------------------------------------------------------------------

class TapAreas : public Framing, public ::testing::WithParamInterface<std::tuple<Shape, int>> {
 protected:
  void SetUp() override {
    shape = std::get<0>(GetParam());
    Framing::SetUp();
  }
};

TEST_P(TapAreas, AreAThumbWideAndClearOfEachOther) {
  const int count = std::get<1>(GetParam());
  RunWithApps(count);
  const auto buttons = Buttons();
  ASSERT_EQ(buttons.size(), static_cast<size_t>(count));
  const float least = (count >= 6 ? 40.0f : 48.0f) * dp();
  float narrowest = 1e9f;
  struct Box {
    float x0, y0, x1, y1;
  };
  std::vector<Box> boxes;
  engine::Transform* area = player()->appPos.get();
  for (Tovrin::BtApp* b : buttons) {
    engine::RectTransform* tap = TapArea(b);
    ASSERT_NE(tap, nullptr) << b->gameObject()->name << " has no tap area";
    // The shorter of each pair of opposite edges, as the camera shows them.
    const engine::Vector2 bl = OnScreen(*tap, 0, 0), tl = OnScreen(*tap, 0, 1), tr = OnScreen(*tap, 1, 1),
                          br = OnScreen(*tap, 1, 0);
    const float wide = std::min(glm::length(br - bl), glm::length(tr - tl));
    const float tall = std::min(glm::length(tl - bl), glm::length(tr - br));
    narrowest = std::min({narrowest, wide, tall});
    EXPECT_GE(wide, least) << b->gameObject()->name << ": " << wide / dp() << " dp wide";
    EXPECT_GE(tall, least) << b->gameObject()->name << ": " << tall / dp() << " dp tall";
    for (const engine::Vector2 p : {bl, tl, tr, br}) {
      EXPECT_GE(p.x, 0.0f);
      EXPECT_LE(p.x, static_cast<float>(shape.w));
      EXPECT_GE(p.y, 0.0f);
      EXPECT_LE(p.y, static_cast<float>(shape.h));
    }
    // Where the tap area lies on the phone's screen, to compare with the others'.
    engine::Vector3 k[4];
    tap->GetWorldCorners(k);
    const engine::Vector3 a = area->InverseTransformPoint(k[0]), c = area->InverseTransformPoint(k[2]);
    boxes.push_back({std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)});
  }
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      const Box &a = boxes[i], &b = boxes[j];
      const float overlapX = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
      const float overlapY = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
      EXPECT_FALSE(overlapX > 1e-3f && overlapY > 1e-3f)
          << buttons[i]->gameObject()->name << " and " << buttons[j]->gameObject()->name << " overlap";
    }
  std::printf("%dx%d, %d apps: the narrowest tap area is %.0f dp\n", shape.w, shape.h, count, narrowest / dp());
}

INSTANTIATE_TEST_SUITE_P(Phones, TapAreas, ::testing::Combine(::testing::ValuesIn(kShapes), ::testing::Values(1, 2, 4, 6)),
                         [](const auto& info) {
                           const Shape s = std::get<0>(info.param);
                           return std::to_string(s.w) + "x" + std::to_string(s.h) + "_" +
                                  std::to_string(std::get<1>(info.param)) + "apps";
                         });

// --- taps beside the centre ----------------------------------------------------------

class OffCentreTaps : public TapAreas {};

// Each button is tapped at its centre and a third of its picture's width to each side,
// above and below, with a thumb through the touch input while the phone runs.
TEST_P(OffCentreTaps, AllLand) {
  const int count = std::get<1>(GetParam());
  RunWithApps(count);
  const auto buttons = Buttons();
  ASSERT_EQ(buttons.size(), static_cast<size_t>(count));
  std::vector<int> clicks(buttons.size(), 0);
  for (size_t i = 0; i < buttons.size(); ++i) {
    buttons[i]->cooldown = 0.01f;  // each tap finds the button ready
    buttons[i]->bAction->onClick.AddListener([&clicks, i] { ++clicks[i]; });
  }
  const engine::Vector2 offsets[] = {{0.5f, 0.5f},         {0.5f - 1 / 3.f, 0.5f}, {0.5f + 1 / 3.f, 0.5f},
                                     {0.5f, 0.5f - 1 / 3.f}, {0.5f, 0.5f + 1 / 3.f}};
  constexpr int THUMB = 9;
  for (const engine::Vector2 o : offsets) {
    for (Tovrin::BtApp* b : buttons) {
      const engine::Vector2 at = OnScreen(*b->GetComponent<engine::RectTransform>(), o.x, o.y);
      engine::Input::Get().PushDown(THUMB, at);
      Step();
      engine::Input::Get().PushUp(THUMB, at);
      Step();
    }
    StepSeconds(0.55f);  // a tap's pulse shrinks its button for half a second
  }
  for (size_t i = 0; i < buttons.size(); ++i)
    EXPECT_EQ(clicks[i], static_cast<int>(std::size(offsets))) << buttons[i]->gameObject()->name;
  EXPECT_EQ(state(), Tovrin::States::Playing);
}

INSTANTIATE_TEST_SUITE_P(Phones, OffCentreTaps,
                         ::testing::Combine(::testing::ValuesIn(kShapes), ::testing::Values(1, 4, 6)),
                         [](const auto& info) {
                           const Shape s = std::get<0>(info.param);
                           return std::to_string(s.w) + "x" + std::to_string(s.h) + "_" +
                                  std::to_string(std::get<1>(info.param)) + "apps";
                         });

// --- the road ahead ------------------------------------------------------------------

class RoadAhead : public Framing, public ::testing::WithParamInterface<Shape> {
 protected:
  void SetUp() override {
    shape = GetParam();
    Framing::SetUp();
  }
};

// An obstacle a second and a half ahead at the normal running speed, in any lane, is on
// the screen below the in-run menu's top strip and not behind the phone, whichever lane
// the phone runs in.
TEST_P(RoadAhead, ShowsAnObstacleASecondAndAHalfAhead) {
  RunWithApps(0);
  const engine::Camera& cam = *View();
  float highest = 0;
  for (const float lane : {0.0f, -2.3f, 2.3f}) {
    DragTo(lane);
    StepSeconds(0.6f);
    ASSERT_NEAR(phone().x, lane, 0.1f);
    const engine::Vector3 top = cam.WorldToViewportPoint(phone() + engine::Vector3(0, 1.6f, 0));
    const float ahead = character()->speedBase * 1.5f;
    for (const float x : {-2.3f, 0.0f, 2.3f}) {
      // The middle of a block's front face (1.4 m tall).
      const engine::Vector3 v = cam.WorldToViewportPoint({x, 0.7f, phone().z + ahead});
      EXPECT_GT(v.z, 0.0f);
      EXPECT_GT(v.x, 0.02f) << "lane " << x << " with the phone at " << lane;
      EXPECT_LT(v.x, 0.98f) << "lane " << x << " with the phone at " << lane;
      EXPECT_LT(v.y, 0.9f) << "lane " << x << " is under the top strip with the phone at " << lane;
      EXPECT_GT(v.y, top.y) << "lane " << x << " is behind the phone at " << lane;
      highest = std::max(highest, v.y);
    }
  }
  Lift();
  std::printf("%dx%d: an obstacle %.0f m ahead shows at most %.0f%% up the screen\n", shape.w, shape.h,
              character()->speedBase * 1.5f, highest * 100.0f);
}

INSTANTIATE_TEST_SUITE_P(Phones, RoadAhead, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::to_string(info.param.w) + "x" + std::to_string(info.param.h); });

}  // namespace
}  // namespace phonerun_test
