/*
 * Checks the engine's timing: delayed actions started on a behaviour, and fixed steps fed from
 * scaled frame time. It also covers event listeners and the seeded random generator. The routine
 * tests share one owner and a counter, start actions that change captured variables, then step the
 * engine and compare. The event and random tests need no engine, so they run without a fixture.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"

using namespace engine;

namespace {

// Overrides nothing; it exists to have something to start routines on.
class Owner : public MonoBehaviour {
  PR_OBJECT_INLINE(Owner, MonoBehaviour)
};

class Routines : public phonerun_test::EngineTest {
 protected:
  Owner* owner = nullptr;
  // A test with several actions adds a different amount in each, so the total tells which of them
  // ran.
  int fired = 0;
  void SetUp() override {
    EngineTest::SetUp();
    owner = MakeWith<Owner>("owner");
  }
};

TEST_F(Routines, DelayZeroRunsOnTheNextFrameNeverInsideTheCall) {
  owner->StartRoutine(0, [&] { ++fired; });
  // Even with no delay the action is queued, so the caller can finish its own work first.
  EXPECT_EQ(fired, 0);
  Step();
  EXPECT_EQ(fired, 1);
  Step();
  EXPECT_EQ(fired, 1) << "a routine runs once";
}

TEST_F(Routines, GameTimeWaitsFreezeAtTimeScaleZeroRealTimeOnesDoNot) {
  int game = 0, real = 0;
  owner->StartRoutine(0.5f, [&] { ++game; }, false);
  owner->StartRoutine(0.5f, [&] { ++real; }, true);
  // Set after both waits have begun, so this checks that a running wait freezes, not just one
  // started at scale zero.
  Time::SetTimeScale(0);
  StepSeconds(2.0f);
  EXPECT_EQ(game, 0);
  EXPECT_EQ(real, 1);
  Time::SetTimeScale(1);
  // The frozen wait still has its full 0.5 s to go: 0.45 s is too little, and 0.55 s in total is
  // enough.
  StepSeconds(0.45f);
  EXPECT_EQ(game, 0);
  StepSeconds(0.1f);
  EXPECT_EQ(game, 1);
}

TEST_F(Routines, GameTimeWaitsStretchWithTheTimeScale) {
  owner->StartRoutine(1.0f, [&] { ++fired; });
  Time::SetTimeScale(0.5f);
  // At half scale 1.9 s of frames give 0.95 s of game time, just short of the 1 s wait; 2.1 s give
  // 1.05 s.
  StepSeconds(1.9f);
  EXPECT_EQ(fired, 0);
  StepSeconds(0.2f);
  EXPECT_EQ(fired, 1);
}

TEST_F(Routines, CancelledRoutinesNeverRun) {
  struct Case {
    const char* how;
    std::function<void(Owner*, RoutineHandle)> cancel;
  };
  const Case cases[] = {
      {"by handle", [](Owner* o, RoutineHandle h) { o->StopRoutine(h); }},
      {"StopAllRoutines", [](Owner* o, RoutineHandle) { o->StopAllRoutines(); }},
      {"deactivating the object", [](Owner* o, RoutineHandle) { o->gameObject()->SetActive(false); }},
      {"deactivating a parent", [](Owner* o, RoutineHandle) { o->transform()->parent()->gameObject()->SetActive(false); }},
      {"destroying the object", [](Owner* o, RoutineHandle) { Object::Destroy(o->gameObject()); }},
      {"destroying the behaviour", [](Owner* o, RoutineHandle) { Object::Destroy(o); }},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh parent and owner, because several of the cancellations destroy or
    // deactivate them.
    auto* parent = Make("parent");
    auto* o = MakeWith<Owner>("o", parent->transform());
    int n = 0;
    RoutineHandle h = o->StartRoutine(0.1f, [&] { ++n; });
    EXPECT_TRUE(o->IsRoutineRunning(h)) << c.how;
    c.cancel(o, h);
    // Goes well past the 0.1 s wait, so an action that survived the cancellation would have run by
    // now.
    StepSeconds(0.5f);
    EXPECT_EQ(n, 0) << c.how;
    // Only the parent is touched here, since the owner may already have been destroyed by the
    // case.
    Object::DestroyImmediate(parent);
  }
}

TEST_F(Routines, DisablingTheBehaviourAloneKeepsItsRoutines) {
  owner->StartRoutine(0.1f, [&] { ++fired; });
  // The behaviour's own flag stops its frame hooks but not its waits, unlike deactivating the
  // object.
  owner->SetEnabled(false);
  StepSeconds(0.2f);
  EXPECT_EQ(fired, 1);
}

TEST_F(Routines, ActionMayStartAndStopRoutines) {
  RoutineHandle second;
  owner->StartRoutine(0, [&] {
    ++fired;
    // Started from inside a running action, this one waits for a later frame like any other.
    second = owner->StartRoutine(0, [&] { fired += 10; });
  });
  RoutineHandle doomed = owner->StartRoutine(0.05f, [&] { fired += 100; });
  // Runs at 0.02 s, before the doomed action is due at 0.05 s. The total is therefore 1 + 10 = 11;
  // a missed stop would make it 111.
  owner->StartRoutine(0.02f, [&] { owner->StopRoutine(doomed); });
  StepSeconds(0.2f);
  EXPECT_EQ(fired, 11);
  // A handle whose routine has finished reports that it is not running.
  EXPECT_FALSE(owner->IsRoutineRunning(second));
}

TEST_F(Routines, InactiveOwnerCannotStartOne) {
  owner->gameObject()->SetActive(false);
  RoutineHandle h = owner->StartRoutine(0, [&] { ++fired; });
  // The refusal shows as an empty handle and one logged warning.
  EXPECT_FALSE(h);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

class FixedSteps : public phonerun_test::EngineTest {};

TEST_F(FixedSteps, AccumulatorFeedsStepsFromScaledTime) {
  struct Case {
    float timeScale, frameDt;
    int frames, expectedSteps;
  };
  // Steps are 0.02 s of scaled time. Sixty frames of 1/60 s make 1 s, which is 50 steps; a single
  // 1 s frame is cut to 1/3 s, which holds 16 whole steps.
  const Case cases[] = {
      {1.0f, 0.02f, 10, 10},    {0.5f, 0.02f, 10, 5},     {1.0f, 1.0f / 60, 60, 50},
      {2.0f, 0.02f, 10, 20},    {0.0f, 0.02f, 10, 0},     {1.0f, 1.0f, 1, 16},  // clamped to 1/3 s
  };
  for (const auto& c : cases) {
    // The old engine is destroyed before the next is built, so two never exist at once, and each
    // case starts with no time left over from the one before.
    engine.reset();
    engine = std::make_unique<Engine>();
    Time::SetTimeScale(c.timeScale);
    int steps = 0;
    for (int i = 0; i < c.frames; ++i) {
      Step(c.frameDt);
      steps += engine->lastFixedSteps();
    }
    EXPECT_EQ(steps, c.expectedSteps) << "scale " << c.timeScale << " dt " << c.frameDt;
  }
}

TEST_F(FixedSteps, HalfTimeScaleStepsEveryOtherFrame) {
  Time::SetTimeScale(0.5f);
  std::vector<int> perFrame;
  for (int i = 0; i < 4; ++i) {
    Step(0.02f);
    perFrame.push_back(engine->lastFixedSteps());
  }
  // Each frame adds 0.01 s of scaled time, so the remainder has to carry over for every second
  // frame to reach a full step.
  EXPECT_EQ(perFrame, (std::vector<int>{0, 1, 0, 1}));
}

TEST_F(FixedSteps, DeltaTimeInsideAFixedStepIsTheFixedStep) {
  struct Probe : public MonoBehaviour {
    PR_OBJECT_INLINE(Probe, MonoBehaviour)
    float fixedDt = -1, updateDt = -1;
    void FixedUpdate() override { fixedDt = Time::deltaTime(); }
    void Update() override { updateDt = Time::deltaTime(); }
  };
  auto* p = MakeWith<Probe>();
  // A frame of 0.05 s is longer than a fixed step, so the two readings differ and show that
  // deltaTime depends on the hook that asks.
  Step(0.05f);
  EXPECT_FLOAT_EQ(p->fixedDt, 0.02f);
  EXPECT_FLOAT_EQ(p->updateDt, 0.05f);
}

TEST(Events, ListenersRunInOrderAndAdditionsWaitForTheNextRaise) {
  Event<int> e;
  std::vector<std::string> calls;
  int lateId = 0;
  e.AddListener([&](int v) { calls.push_back("a" + std::to_string(v)); });
  const int b = e.AddListener([&](int v) {
    calls.push_back("b" + std::to_string(v));
    // The check on lateId adds the listener once. It is added in the middle of a raise, so it must
    // miss that raise and hear the next.
    if (!lateId) lateId = e.AddListener([&](int w) { calls.push_back("late" + std::to_string(w)); });
  });
  e.AddListener([&](int v) { calls.push_back("c" + std::to_string(v)); });
  e.Invoke(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "c1"}));
  calls.clear();
  e.RemoveListener(b);
  e.Invoke(2);
  // Removal by id takes out b alone, and the late listener runs last because it was added last.
  EXPECT_EQ(calls, (std::vector<std::string>{"a2", "c2", "late2"}));
}

TEST(Random, SeededGeneratorRepeatsAndStaysInRange) {
  Random::InitState(7);
  std::vector<float> first;
  for (int i = 0; i < 100; ++i) first.push_back(Random::Range(-2.0f, 3.0f));
  Random::InitState(7);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::Range(-2.0f, 3.0f), first[static_cast<size_t>(i)]);
  for (float f : first) {
    EXPECT_GE(f, -2.0f);
    EXPECT_LE(f, 3.0f);
  }
  bool sawMax = false;
  for (int i = 0; i < 2000; ++i) {
    // The integer range leaves out its upper bound, unlike the float range above, which may return
    // it. The highest possible draw is therefore 2.
    const int v = Random::Range(0, 3);
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 3);
    sawMax |= v == 2;
  }
  EXPECT_TRUE(sawMax);
  // An empty integer range returns its lower bound.
  EXPECT_EQ(Random::Range(5, 5), 5);
}

}  // namespace
