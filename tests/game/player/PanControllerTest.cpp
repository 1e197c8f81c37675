/*
 * Touches are pushed into the input queue and stepped frame by frame, and a recording receiver
 * notes which gesture calls arrive, in what order and with what values. The pan controller gathers
 * the receivers under the game object on its first frame, so a receiver has to exist before that
 * frame. Down is sent at the touch itself, movement only once the finger has passed a threshold,
 * and Up when it lifts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "game/player/PanController.h"
#include "game/player/PlayerFixture.h"

using namespace Tovrin;
using phonerun_test::PlayerTest;

namespace {

// Logs each call by name, with "Pan" added for the overloads that also take the recognizer, so one
// comparison checks both the set of calls and their order.
class RecordingMovable : public Movable {
  PR_OBJECT_INLINE(RecordingMovable, Movable)
  std::vector<std::string> calls;
  // The two deltas are kept apart so that a test can compare what the plain and the recognizer
  // overloads were given.
  engine::Vector2 delta{0, 0}, deltaWithPan{0, 0}, distance{0, 0};
  float deltaX = 0;

  void GesturePanDelta(float x, float y) override {
    calls.push_back("Delta");
    delta = {x, y};
  }
  void GesturePanDelta(float x, float y, engine::PanGestureRecognizer&) override {
    calls.push_back("DeltaPan");
    deltaWithPan = {x, y};
  }
  void GesturePanDeltaX(float x) override {
    calls.push_back("DeltaX");
    deltaX = x;
  }
  void GesturePanDeltaX(float, engine::PanGestureRecognizer&) override { calls.push_back("DeltaXPan"); }
  void GesturePanDeltaY(float) override { calls.push_back("DeltaY"); }
  void GesturePanDeltaY(float, engine::PanGestureRecognizer&) override { calls.push_back("DeltaYPan"); }
  void GesturePanDown() override { calls.push_back("Down"); }
  void GesturePanDown(engine::PanGestureRecognizer&) override { calls.push_back("DownPan"); }
  void GesturePanUp() override { calls.push_back("Up"); }
  void GesturePanUp(engine::PanGestureRecognizer&) override { calls.push_back("UpPan"); }
  void GesturePanDistance(float x, float y) override {
    calls.push_back("Distance");
    distance = {x, y};
  }
};

class Pan : public PlayerTest {
 protected:
  void TearDown() override {
    // The screen size is static and would reach later tests. Setting it back in the teardown works
    // even when an assertion ends the test early.
    engine::Screen::SetSize(468, 1008);
    PlayerTest::TearDown();
  }
};

TEST_F(Pan, EveryPhaseReachesTheMovablesScaledByTheScreenHeight) {
  engine::Screen::SetSize(672, 1344);
  StartHub();
  Make("DataManager")->AddComponent<DataManager>();
  engine::GameObject* g = Make("Game");
  g->AddComponent<Game>();
  auto* early = Make("Early", g->transform())->AddComponent<RecordingMovable>();
  BuildPhone(g);  // the controller gathers its receivers on this first frame
  auto* late = Make("Late", g->transform())->AddComponent<RecordingMovable>();

  input().PushDown(0, {300, 400});
  Step();
  input().PushMove(0, {330, 400});  // past the threshold
  Step();
  // Drops the Down calls and those of the move that crossed the threshold, leaving one plain move
  // to check.
  early->calls.clear();
  input().PushMove(0, {340, 395});
  Step();
  EXPECT_EQ(early->calls, (std::vector<std::string>{"Distance", "Delta", "DeltaPan", "DeltaX", "DeltaXPan", "DeltaY",
                                                     "DeltaYPan"}));
  // The factor at this height is 2: the move from 330 to 340 gives 20, and the one from 400 to 395
  // gives -10.
  EXPECT_NEAR(early->deltaX, 20.0f, 1e-3f) << "10 pixels on a 1344-pixel-high screen";
  EXPECT_NEAR(early->delta.y, -10.0f, 1e-3f) << "the height scales both axes";
  EXPECT_EQ(early->delta, early->deltaWithPan);
  // Distance counts from where the finger went down, not from the last move: 340 - 300 = 40
  // pixels, doubled to 80.
  EXPECT_NEAR(early->distance.x, 80.0f, 1e-3f);

  early->calls.clear();
  input().PushUp(0, {340, 395});
  Step();
  EXPECT_EQ(early->calls, (std::vector<std::string>{"Up", "UpPan"}));
  EXPECT_TRUE(late->calls.empty()) << "made after the controller's first frame";
}

TEST_F(Pan, ATapThatNeverPassesTheThresholdGivesNoMovement) {
  StartHub();
  Make("DataManager")->AddComponent<DataManager>();
  engine::GameObject* g = Make("Game");
  g->AddComponent<Game>();
  auto* m = Make("Receiver", g->transform())->AddComponent<RecordingMovable>();
  BuildPhone(g);
  input().PushDown(0, {200, 300});
  Step();
  // Two pixels across and one up stay under the threshold, so no Delta or Distance call may appear
  // between Down and Up.
  input().PushMove(0, {202, 301});
  Step();
  input().PushUp(0, {202, 301});
  Step();
  EXPECT_EQ(m->calls, (std::vector<std::string>{"Down", "DownPan", "Up", "UpPan"}));
}

}  // namespace
