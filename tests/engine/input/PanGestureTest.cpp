// The pan recognizer over scripted touch sequences: states, deltas, distance, the
// threshold, the mouse as a finger, and the per-frame touch list the UI reads.
#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/input/GestureRecognizer.h"
#include "engine/input/Input.h"

using namespace engine;

namespace {

// A copy of the recognizer's values at one callback, taken because the recognizer itself moves on
// with the next event.
struct Seen {
  GestureState state;
  Vector2 focus, delta, distance;
};

// Tests push raw touches into the input queue, and Step delivers them to the recognizer, whose
// callback appends to seen. Nothing reaches seen before a step.
class PanTest : public phonerun_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Screen::SetSize(540, 1170);
    Screen::SetDpi(200);  // threshold 0.1 inch = 20 px
    input = &Input::Get();
    pan.StateUpdated = [this](GestureRecognizer& g) {
      seen.push_back({g.state(), g.focus(), {g.deltaX(), g.deltaY()}, {g.distanceX(), g.distanceY()}});
    };
    input->AddGesture(&pan);
  }
  void TearDown() override {
    // The recognizer is a member of the fixture, so the input system has to let go of it before
    // the fixture is destroyed.
    input->RemoveGesture(&pan);
    EngineTest::TearDown();
    // The DPI is shared by the whole process and changes the drag threshold, so it is set to 160
    // again for the tests that follow.
    Screen::SetDpi(160);
  }
  std::vector<GestureState> States() const {
    std::vector<GestureState> s;
    for (const auto& x : seen) s.push_back(x.state);
    return s;
  }
  Input* input = nullptr;
  PanGestureRecognizer pan;
  std::vector<Seen> seen;
};

TEST_F(PanTest, DragReportsBeganExecutingEndedWithDeltasAndDistance) {
  input->PushDown(0, {100, 500});
  Step();
  input->PushMove(0, {130, 500});  // past the 20 px threshold
  Step();
  input->PushMove(0, {140, 510});
  input->PushMove(0, {150, 530});  // two events in one frame: two executing events
  Step();
  input->PushUp(0, {150, 530});
  Step();

  // Touching down is enough for Began; the threshold only holds back Executing. The two moves of
  // one frame are not merged.
  ASSERT_EQ(States(), (std::vector<GestureState>{GestureState::Began, GestureState::Executing, GestureState::Executing,
                                                 GestureState::Executing, GestureState::Ended}));
  EXPECT_EQ(seen[0].focus, Vector2(100, 500));
  EXPECT_EQ(seen[1].delta, Vector2(30, 0));
  EXPECT_EQ(seen[2].delta, Vector2(10, 10));
  EXPECT_EQ(seen[3].delta, Vector2(10, 20));
  // Distance runs from the touch-down point, (150,530) less (100,500), and equals the sum of the
  // deltas so far.
  EXPECT_EQ(seen[3].distance, Vector2(50, 30));
  EXPECT_EQ(seen[3].focus, Vector2(150, 530));
  // Lifting at the last position adds no movement, so the final distance is unchanged.
  EXPECT_EQ(seen[4].distance, Vector2(50, 30));
}

TEST_F(PanTest, MovesInsideTheThresholdProduceNoExecutingEvent) {
  struct Case {
    const char* name;
    std::vector<Vector2> moves;
    int executing;
    Vector2 firstDelta;
  };
  // The jitter case strays at most about 14 px, under the 20 px threshold. In the crossing case
  // 105 and 110 are too close, 125 is 25 px away and gives the first event, and 126 gives the
  // second.
  const std::vector<Case> cases = {
      {"tap", {}, 0, {}},
      {"jitter inside threshold", {{105, 500}, {95, 505}, {110, 510}}, 0, {}},
      // The first executing delta counts from the touch-down point.
      {"crosses on the third move", {{105, 500}, {110, 500}, {125, 500}, {126, 500}}, 2, {25, 0}},
      {"held still", {{100, 500}, {100, 500}}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seen.clear();
    input->PushDown(3, {100, 500});
    Step();
    for (Vector2 m : c.moves) {
      input->PushMove(3, m);
      Step();
    }
    // Lifts where the finger last was, so the release adds no movement of its own. A tap has no
    // moves, and calling back() on an empty list would be undefined.
    input->PushUp(3, c.moves.empty() ? Vector2(100, 500) : c.moves.back());
    Step();
    int executing = 0;
    Vector2 first{};
    // Counts each executing event but keeps the delta of the first only.
    for (const auto& s : seen)
      if (s.state == GestureState::Executing && executing++ == 0) first = s.delta;
    EXPECT_EQ(executing, c.executing);
    EXPECT_EQ(first, c.firstDelta);
    EXPECT_EQ(seen.front().state, GestureState::Began);
    EXPECT_EQ(seen.back().state, GestureState::Ended);
  }
}

TEST_F(PanTest, FollowsOneFingerAndIgnoresTheOthers) {
  // Finger 1 is down first and so leads the drag; the 80 px move and the release of finger 2 must
  // leave no trace. The events wait in one queue and are handled in order within a single step.
  input->PushDown(1, {100, 100});
  input->PushDown(2, {400, 400});
  input->PushMove(2, {480, 400});
  input->PushMove(1, {100, 200});
  input->PushUp(2, {480, 400});
  input->PushUp(1, {100, 200});
  Step();
  ASSERT_EQ(States(), (std::vector<GestureState>{GestureState::Began, GestureState::Executing, GestureState::Ended}));
  EXPECT_EQ(seen[1].delta, Vector2(0, 100));
  // A second drag is tracked afresh.
  seen.clear();
  // With finger 1 gone, finger 2 may lead, and its distance starts from its own touch-down point.
  input->PushDown(2, {10, 10});
  input->PushMove(2, {10, 60});
  Step();
  ASSERT_EQ(States(), (std::vector<GestureState>{GestureState::Began, GestureState::Executing}));
  EXPECT_EQ(seen[1].distance, Vector2(0, 50));
}

TEST_F(PanTest, MouseDragFromSDLIsAFingerWithTheOriginAtTheBottomLeft) {
  // No window: mouse coordinates are taken as screen pixels.
  auto mouse = [](Uint32 type, int x, int y, bool held) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
      e.motion.state = held ? SDL_BUTTON_LMASK : 0;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    return e;
  };
  EXPECT_TRUE(input->HandleSDLEvent(mouse(SDL_MOUSEBUTTONDOWN, 100, 70, true)));
  input->HandleSDLEvent(mouse(SDL_MOUSEMOTION, 300, 70, false));  // hovering, button up: ignored
  // The delta is 160 - 100 = 60; had the hover at 300 been taken in, it would be counted from
  // there.
  input->HandleSDLEvent(mouse(SDL_MOUSEMOTION, 160, 70, true));
  Step();
  ASSERT_EQ(input->touchCount(), 1);
  EXPECT_TRUE(input->GetTouch(0).isMouse);
  EXPECT_TRUE(input->GetMouseButtonDown(0));
  // SDL measures y from the top, so 70 becomes 1170 - 70 = 1100.
  EXPECT_NEAR(input->mousePosition().y, 1170 - 70, 1.0f);
  input->HandleSDLEvent(mouse(SDL_MOUSEBUTTONUP, 160, 70, false));
  Step();
  EXPECT_TRUE(input->GetMouseButtonUp(0));
  ASSERT_EQ(States(), (std::vector<GestureState>{GestureState::Began, GestureState::Executing, GestureState::Ended}));
  EXPECT_NEAR(seen[1].delta.x, 60, 1e-3);

  // Touches that SDL synthesises from the mouse would count the drag twice.
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.touchId = SDL_MOUSE_TOUCHID;
  // The event is reported as handled although it produces no touch, as the count after the next
  // step shows.
  EXPECT_TRUE(input->HandleSDLEvent(f));
  Step();
  EXPECT_EQ(input->touchCount(), 0);
}

TEST_F(PanTest, FingerEventsAreNormalisedToScreenPixels) {
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.touchId = 7;
  e.tfinger.fingerId = 42;
  e.tfinger.x = 0.5f;
  e.tfinger.y = 0.25f;
  input->HandleSDLEvent(e);
  Step();
  ASSERT_EQ(input->touchCount(), 1);
  // Half of the width 540 is 270. SDL's 0.25 is measured from the top, so the height from the
  // bottom is 0.75 of 1170.
  EXPECT_EQ(input->GetTouch(0).position, Vector2(270, 1170 * 0.75f));
  EXPECT_EQ(input->GetTouch(0).phase, TouchPhase::Began);
}

TEST_F(PanTest, PointerPhasesPerFrameForTheUI) {
  input->PushDown(0, {10, 10});
  Step();
  EXPECT_TRUE(input->pointer().down && input->pointer().held);
  // No event arrives in this frame, so down lasts for one frame only while held goes on, and the
  // touch turns stationary.
  Step();
  EXPECT_FALSE(input->pointer().down);
  EXPECT_TRUE(input->pointer().held);
  EXPECT_EQ(input->GetTouch(0).phase, TouchPhase::Stationary);
  input->PushMove(0, {20, 30});
  Step();
  EXPECT_TRUE(input->pointer().moved);
  EXPECT_EQ(input->GetTouch(0).deltaPosition, Vector2(10, 20));
  EXPECT_EQ(input->GetTouch(0).phase, TouchPhase::Moved);
  input->PushUp(0, {20, 30});
  Step();
  EXPECT_TRUE(input->pointer().up);
  EXPECT_FALSE(input->pointer().held);
  // A lifted touch stays in the list for the frame of its release, so the UI can see it end, and
  // is gone in the next.
  EXPECT_EQ(input->GetTouch(0).phase, TouchPhase::Ended);
  Step();
  EXPECT_EQ(input->touchCount(), 0);
}

TEST_F(PanTest, TouchesOverUIReachTheGestureUnlessItOptsOut) {
  // Treats the lowest 100 px of the screen as covered by UI.
  input->SetOverUIQuery([](void*, Vector2 p) { return p.y < 100; }, nullptr);
  input->PushDown(0, {50, 50});  // on a "button"
  input->PushMove(0, {50, 150});
  input->PushUp(0, {50, 150});
  Step();
  // By default the recognizer hears the full drag: began, executing and ended.
  EXPECT_EQ(States().size(), 3u);

  seen.clear();
  pan.allowTouchesOverUI = false;
  input->PushDown(0, {50, 50});
  input->PushMove(0, {50, 150});
  input->PushUp(0, {50, 150});
  Step();
  // The choice is made at touch-down: moving off the UI to y = 150 does not let the drag start
  // late.
  EXPECT_TRUE(seen.empty());
}

TEST_F(PanTest, AGestureRemovedFromItsOwnCallbackHearsNothingMore) {
  pan.StateUpdated = [this](GestureRecognizer& g) {
    seen.push_back({g.state(), g.focus(), {}, {}});
    // Removes the gesture while events are still being delivered to it. The queued move of 100 px
    // would otherwise add a second entry. TearDown removes it once more, so a repeated removal has
    // to be harmless.
    input->RemoveGesture(&pan);
  };
  input->PushDown(0, {0, 0});
  input->PushMove(0, {0, 100});
  Step();
  EXPECT_EQ(seen.size(), 1u);
}

// Going to the background cancels every finger down, counting one whose down is
// still queued and none that already lifted; later moves of a cancelled finger are
// nobody's drag.
TEST_F(PanTest, CancelAllEndsHeldAndQueuedFingersAsCancelled) {
  input->PushDown(0, {100, 500});
  input->PushDown(1, {300, 500});
  Step();
  // Finger 0 leads the drag, and this 60 px move, queued before the cancel, is still reported as
  // Executing ahead of Cancelled.
  input->PushMove(0, {160, 500});
  input->PushUp(1, {300, 500});
  input->PushDown(2, {400, 400});  // still queued when the game goes away
  input->CancelAll();
  Step();
  EXPECT_EQ(States(), (std::vector<GestureState>{GestureState::Began, GestureState::Executing, GestureState::Cancelled}));
  EXPECT_FALSE(input->pointer().held);
  // To the UI a cancelled pointer looks like a released one: up in this frame and no longer held.
  EXPECT_TRUE(input->pointer().up);
  for (int i = 0; i < input->touchCount(); ++i)
    EXPECT_NE(input->GetTouch(i).phase, TouchPhase::Moved) << "finger " << input->GetTouch(i).fingerId;
  Step();
  EXPECT_EQ(input->touchCount(), 0);
  // Finger 0 is no longer down, so its late move and release add nothing to the three events
  // already seen.
  input->PushMove(0, {220, 500});
  input->PushUp(0, {220, 500});
  Step();
  EXPECT_EQ(seen.size(), 3u);
}

}  // namespace
