// A finger held still on the road: the phone comes to rest under it, whatever the
// window's shape, and stays there while the finger stays, also after the finger has
// dragged it across to another lane without lifting. The touches go through SDL's
// own queue into the application's event pump, as a window's do.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>

#include "WindowFixture.h"
#include "engine/render/Camera.h"

namespace phonerun_test {
namespace {

struct Shape {
  int w, h;
};
void PrintTo(const Shape& s, std::ostream* os) { *os << s.w << "x" << s.h; }

class SteeringTest : public WindowRunTest, public ::testing::WithParamInterface<Shape> {
 protected:
  void SetUp() override {
    engine::Screen::SetSize(GetParam().w, GetParam().h);
    WindowRunTest::SetUp();
  }
  void TearDown() override {
    WindowRunTest::TearDown();
    engine::Screen::SetSize(468, 1008);
  }
  // Where the middle of the phone's body is on the screen (pixels).
  engine::Vector2 PhoneOnScreen() const {
    const engine::Camera& cam = *Tovrin::TRBehaviour::cam()->trCamera;
    const engine::Vector3 s = cam.WorldToScreenPoint(phone() + engine::Vector3(0, 0.75f, 0));
    return {s.x, s.y};
  }
};

// Five points across the road (shares of the window's width), visited in this order so
// that every move after the first crosses at least one lane.
constexpr float kPoints[] = {0.5f, 0.74f, 0.26f, 0.62f, 0.38f};
constexpr float kSettle = 0.4f;  // seconds of game time
constexpr float kHold = 1.0f;    // seconds of game time the finger stays still
constexpr float kNear = 0.04f;   // share of the window's width

TEST_P(SteeringTest, TheHeldFingerHasThePhoneUnderIt) {
  const Shape shape = GetParam();
  const float w = static_cast<float>(shape.w);
  Boot();
  EmptyRoad();
  Play();
  for (int i = 0; i < 30; ++i) Frame();  // up to speed
  float worstSettle = 0, worstHeld = 0;
  engine::Vector2 finger = PhoneOnScreen();
  FingerAt(SDL_FINGERDOWN, finger);
  Frame();
  for (size_t k = 0; k < std::size(kPoints); ++k) {
    // A lane change with the finger still down: a short drag, then the finger held still.
    const engine::Vector2 from = finger;
    const engine::Vector2 to(kPoints[k] * w, PhoneOnScreen().y);
    for (int i = 1; i <= 6; ++i) {
      finger = from + (to - from) * (static_cast<float>(i) / 6.0f);
      FingerAt(SDL_FINGERMOTION, finger);
      Frame();
    }
    const float still = engine::Time::time();
    float settledAt = -1, held = 0;
    while (engine::Time::time() - still < kSettle + kHold) {
      Frame();
      ASSERT_EQ(state(), Tovrin::States::Playing);
      const float off = std::fabs(PhoneOnScreen().x - finger.x) / w;
      const float t = engine::Time::time() - still;
      if (settledAt < 0 && off <= kNear) settledAt = t;
      if (t >= kSettle) held = std::max(held, off);
    }
    std::printf("%dx%d, finger at %.0f%% of the width: under it after %.2f s, then at most %.1f%% of the width off\n",
                shape.w, shape.h, kPoints[k] * 100.0f, settledAt, held * 100.0f);
    EXPECT_GE(settledAt, 0.0f) << "the phone never came under the finger at " << kPoints[k] * 100.0f << "%";
    EXPECT_LE(settledAt, kSettle) << "finger at " << kPoints[k] * 100.0f << "%";
    EXPECT_LE(held, kNear) << "the phone left the held finger at " << kPoints[k] * 100.0f << "%";
    worstSettle = std::max(worstSettle, settledAt < 0 ? 99.0f : settledAt);
    worstHeld = std::max(worstHeld, held);
    if (k == 2) {  // once, a fresh touch: lifted and put down again where it was
      FingerAt(SDL_FINGERUP, finger);
      Frame();
      FingerAt(SDL_FINGERDOWN, finger);
      Frame();
    }
  }
  FingerAt(SDL_FINGERUP, finger);
  Frame();
  std::printf("%dx%d: worst %.2f s to come under the finger, worst %.1f%% of the width off while held\n", shape.w,
              shape.h, worstSettle, worstHeld * 100.0f);
}

INSTANTIATE_TEST_SUITE_P(Windows, SteeringTest, ::testing::Values(Shape{360, 640}, Shape{540, 1170}, Shape{1080, 2400}),
                         [](const auto& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
}  // namespace phonerun_test
