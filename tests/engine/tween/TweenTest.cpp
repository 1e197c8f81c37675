#include <string>
#include <vector>

#include "TweenFixture.h"

using namespace engine;

namespace phonerun_test {

TEST_F(TweenTest, MovesWithTheDefaultEaseAndEndsExactlyOnTheEndValue) {
  Transform* t = NewTransform();
  t->SetPosition({1, 0, 0});
  int completed = 0;
  Tween tw = DOMove(t, {3, 0, 0}, 1.0f).OnComplete([&] { ++completed; });
  Run(0.5f);
  EXPECT_NEAR(t->position().x, 1.0f + 2.0f * 0.75f, 1e-4f);  // OutQuad(0.5) = 0.75
  Run(0.5f);
  EXPECT_EQ(t->position().x, 3.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(tw.IsActive());
  Run(0.2f);
  EXPECT_EQ(completed, 1);
}

// Made during a frame, a tween first moves in the next one, so its elapsed time is
// the time since it was made.
class Starter : public MonoBehaviour {
  PR_OBJECT(Starter, MonoBehaviour)
 public:
  Tween made;
  void Update() override {
    if (!made.serial()) made = DOLocalMoveX(transform(), 1.0f, 0.1f).SetEase(Ease::Linear);
  }
};
PR_REGISTER(Starter)

TEST_F(TweenTest, ATweenMadeInAFrameFirstMovesInTheNext) {
  Starter* s = MakeWith<Starter>();
  Step(DT);  // Start, then Update makes the tween
  ASSERT_TRUE(s->made.IsActive());
  EXPECT_EQ(s->transform()->localPosition().x, 0.0f);
  Step(DT);
  EXPECT_NEAR(s->transform()->localPosition().x, 0.1f, 1e-5f);
}

TEST_F(TweenTest, DelayReadsTheStartValueWhenItEnds) {
  Transform* t = NewTransform();
  DOLocalMoveX(t, 10.0f, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear);
  Run(0.25f);
  t->SetLocalPosition({4, 2, 0});  // moved by something else during the delay
  Run(0.25f);
  EXPECT_FLOAT_EQ(t->localPosition().x, 4.0f);
  Run(0.5f);
  EXPECT_NEAR(t->localPosition().x, 7.0f, 1e-4f);
  EXPECT_FLOAT_EQ(t->localPosition().y, 2.0f);  // a single-axis tween leaves the others alone
}

TEST_F(TweenTest, LoopsEndWhereTheirTypeSays) {
  struct Case {
    const char* name;
    int loops;
    LoopType type;
    float at;
    float scale;
    bool active;
    int stepCompletes;
  };
  // A 0.25 s scale from 1 to 0.5.
  const Case cases[] = {
      {"one loop ends on the end value", 1, LoopType::Restart, 0.25f, 0.5f, false, 1},
      {"yoyo x2 is back at the start at 0.5 s", 2, LoopType::Yoyo, 0.5f, 1.0f, false, 2},
      {"yoyo x2 halfway is at the end value", 2, LoopType::Yoyo, 0.25f, 0.5f, true, 1},
      {"yoyo x4 ends at the start", 4, LoopType::Yoyo, 1.0f, 1.0f, false, 4},
      {"yoyo x3 ends at the end value", 3, LoopType::Yoyo, 0.75f, 0.5f, false, 3},
      {"restart x2 ends at the end value", 2, LoopType::Restart, 0.5f, 0.5f, false, 2},
      {"loops 0 counts as one", 0, LoopType::Restart, 0.25f, 0.5f, false, 1},
      {"infinite yoyo never completes", -1, LoopType::Yoyo, 10.0f, 1.0f, true, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Transform* t = NewTransform();
    int steps = 0;
    int completes = 0;
    Tween tw = DOScale(t, 0.5f, 0.25f)
                   .SetLoops(c.loops, c.type)
                   .SetEase(Ease::Linear)
                   .OnStepComplete([&] { ++steps; })
                   .OnComplete([&] { ++completes; });
    Run(c.at);
    EXPECT_NEAR(t->localScale().x, c.scale, 1e-4f);
    EXPECT_EQ(tw.IsActive(), c.active);
    EXPECT_EQ(steps, c.stepCompletes);
    EXPECT_EQ(completes, c.active ? 0 : 1);
    tw.Kill();
  }
}

TEST_F(TweenTest, KillWithAndWithoutCompletion) {
  Transform* a = NewTransform("A");
  Transform* b = NewTransform("B");
  std::vector<std::string> calls;
  Tween ta = DOLocalMoveX(a, 10.0f, 1.0f).OnComplete([&] { calls.push_back("a"); }).OnUpdate([&] { calls.push_back("a-step"); });
  Tween tb = DOLocalMoveX(b, 10.0f, 1.0f).OnComplete([&] { calls.push_back("b"); });
  Run(0.5f);
  calls.clear();
  const float aAt = a->localPosition().x;
  ta.Kill();
  tb.Kill(true);
  EXPECT_EQ(calls, std::vector<std::string>{"b"});
  EXPECT_EQ(a->localPosition().x, aAt);
  EXPECT_EQ(b->localPosition().x, 10.0f);
  EXPECT_FALSE(ta.IsActive());
  EXPECT_FALSE(tb.IsActive());
  Run(1.0f);
  EXPECT_EQ(calls, std::vector<std::string>{"b"});  // a killed tween never calls back again
  // Handles of ended tweens are inert, also once their slots hold new tweens.
  Tween fresh = DOLocalMoveX(a, 0.0f, 1.0f);
  ta.Kill();
  ta.Complete();
  EXPECT_TRUE(fresh.IsActive());
}

TEST_F(TweenTest, CompleteJumpsToTheEndEvenBeforeTheDelay) {
  Transform* t = NewTransform();
  int starts = 0, completes = 0;
  Tween tw = DOScale(t, 2.0f, 1.0f).SetDelay(5.0f).OnStart([&] { ++starts; }).OnComplete([&] { ++completes; });
  tw.Complete();
  EXPECT_EQ(t->localScale(), Vector3(2.0f));
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(tw.IsActive());
  // An infinite loop has no end: Complete leaves it running, Kill(true) just ends it.
  Tween forever = DOScale(t, 1.0f, 1.0f).SetLoops(-1).OnComplete([&] { ++completes; });
  forever.Complete();
  EXPECT_TRUE(forever.IsActive());
  forever.Kill(true);
  EXPECT_FALSE(forever.IsActive());
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, KillByTargetEndsOnlyThatTargetsTweens) {
  Transform* a = NewTransform("A");
  Transform* b = NewTransform("B");
  Behaviour* owner = MakeWith<MonoBehaviour>("Owner");
  int completes = 0;
  DOScale(a, 2.0f, 1.0f).OnComplete([&] { ++completes; });
  DOLocalMoveY(a, 2.0f, 1.0f).OnComplete([&] { ++completes; });
  Tween shake = DOShakePosition(b, 1.0f).SetTarget(owner).OnComplete([&] { ++completes; });
  Tween other = DOScale(b, 3.0f, 1.0f);
  Run(0.1f);
  EXPECT_EQ(Tweens::Kill(a), 2);
  EXPECT_EQ(completes, 0);
  EXPECT_FALSE(Tweens::IsTweening(a));
  // SetTarget regroups a tween under another object: killing that object's tweens
  // with completion puts the shaken transform back on its start.
  EXPECT_EQ(Tweens::Kill(b), 1);
  EXPECT_FALSE(other.IsActive());
  EXPECT_TRUE(shake.IsActive());
  EXPECT_EQ(Tweens::Kill(owner, true), 1);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(b->localPosition(), Vector3(0.0f));
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, DestroyedTargetEndsTheTweenSilently) {
  GameObject* go = Make("Doomed");
  int calls = 0;
  Tween tw = DOScale(go->transform(), 2.0f, 1.0f).OnUpdate([&] { ++calls; }).OnComplete([&] { ++calls; });
  Run(0.2f);
  const int before = calls;
  Object::Destroy(go);
  Run(2.0f);
  EXPECT_FALSE(tw.IsActive());
  EXPECT_LE(calls, before + 1);  // the frame of the Destroy call still updates; nothing after
  // A value tween bound to a component ends the same way.
  MonoBehaviour* b = MakeWith<MonoBehaviour>("Holder");
  float value = 0;
  Tween bound = Tweens::To(b, [&](MonoBehaviour&) { return value; }, [&](MonoBehaviour&, float v) { value = v; }, 1.0f, 1.0f);
  Run(0.1f);
  Object::DestroyImmediate(b->gameObject());
  const float frozen = value;
  Run(1.0f);
  EXPECT_EQ(value, frozen);
  EXPECT_FALSE(bound.IsActive());
}

TEST_F(TweenTest, ScaledTweensFreezeAtTimeScaleZeroWhileRealTimeOnesRun) {
  Transform* game = NewTransform("Game");
  Transform* real = NewTransform("Real");
  DOLocalMoveX(game, 1.0f, 1.0f).SetEase(Ease::Linear);
  DOLocalMoveX(real, 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
  Run(0.2f);
  Time::SetTimeScale(0.0f);
  Run(0.5f);
  EXPECT_NEAR(game->localPosition().x, 0.2f, 1e-4f);
  EXPECT_NEAR(real->localPosition().x, 0.7f, 1e-4f);
  Time::SetTimeScale(2.0f);
  Run(0.1f);
  EXPECT_NEAR(game->localPosition().x, 0.4f, 1e-4f);
  EXPECT_NEAR(real->localPosition().x, 0.8f, 1e-4f);
  Time::SetTimeScale(1.0f);
}

TEST_F(TweenTest, CallbacksMayKillTheirOwnTweenAndStartNewOnes) {
  Transform* t = NewTransform();
  int updates = 0, completes = 0;
  Tween self;
  self = DOLocalMoveX(t, 1.0f, 1.0f).OnUpdate([&] {
    if (++updates == 3) self.Kill();
  }).OnComplete([&] { ++completes; });
  Run(1.5f);
  EXPECT_EQ(updates, 3);
  EXPECT_EQ(completes, 0);

  // A completion that chains the next step (the battery pickup's field of view: out, then back).
  float fov = 60.0f;
  auto get = [&] { return fov; };
  auto set = [&](float v) { fov = v; };
  Tweens::To(get, set, 74.0f, 0.5f).SetEase(Ease::OutExpo).OnComplete([&] { Tweens::To(get, set, 64.0f, 0.5f); });
  Run(0.5f);
  EXPECT_EQ(fov, 74.0f);
  Run(0.5f);
  EXPECT_EQ(fov, 64.0f);

  // A completion that kills another tween and its own (already ending) one.
  Transform* u = NewTransform();
  Tween victim = DOScale(u, 3.0f, 5.0f);
  Tween killer;
  killer = DOLocalMoveY(t, 1.0f, 0.1f).OnComplete([&] {
    victim.Kill();
    killer.Kill(true);
  });
  Run(0.2f);
  EXPECT_FALSE(victim.IsActive());
  EXPECT_FALSE(killer.IsActive());
}

TEST_F(TweenTest, CompletingFromItsOwnStepCallbackFinishesAfterIt) {
  Transform* t = NewTransform();
  int updates = 0, completes = 0;
  Tween tw;
  tw = DOLocalMoveX(t, 5.0f, 1.0f).OnUpdate([&] {
    if (++updates == 2) tw.Kill(true);
  }).OnComplete([&] { ++completes; });
  Run(0.5f);
  EXPECT_EQ(t->localPosition().x, 5.0f);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(updates, 3);  // the jump to the end is one more step
  EXPECT_FALSE(tw.IsActive());
}

TEST_F(TweenTest, LargeCapturesWorkAndLiveTweensAreFreedWithTheEngine) {
  // Captures beyond the inline buffer go to the heap; both kinds are released at
  // completion, and tweens still running when the engine goes are freed with it.
  std::string name = "a name long enough to need the heap, and then some more";
  std::string seen;
  float v = 0;
  Tweens::To([name, &v] { return v + static_cast<float>(name.size()) * 0.0f; },
             [name, &v, &seen](float x) {
               v = x;
               seen = name;
             },
             1.0f, 0.1f)
      .OnComplete([name, &seen] { seen += "!"; });
  Run(0.2f);
  EXPECT_EQ(seen, name + "!");
  Tweens::Float(0, 1, 10.0f, [name](float) {}).OnComplete([name] {});
  DOShakePosition(NewTransform(), 10.0f).SetLoops(-1);
  Run(0.1f);
  engine.reset();  // nothing leaks (the sanitizer build checks)
  EXPECT_EQ(Tweens::ActiveCount(), 0);
  EXPECT_FALSE(DOScale(nullptr, 1.0f, 1.0f).IsActive());
}

TEST_F(TweenTest, FixedStepTweensAdvanceOnlyInFixedSteps) {
  Transform* t = NewTransform();
  int updates = 0;
  DOLocalMoveZ(t, 1.0f, 0.1f).SetEase(Ease::Linear).SetUpdate(UpdateType::Fixed).OnUpdate([&] { ++updates; });
  Step(0.01f);  // half a fixed step: no fixed step runs
  EXPECT_EQ(updates, 0);
  Step(0.01f);
  EXPECT_EQ(updates, 1);
  EXPECT_NEAR(t->localPosition().z, 0.2f, 1e-4f);
  Time::SetTimeScale(0.0f);
  Run(0.5f);
  EXPECT_EQ(updates, 1);
  Time::SetTimeScale(1.0f);
  Step(0.08f);  // four fixed steps in one frame
  EXPECT_EQ(updates, 5);
  EXPECT_EQ(t->localPosition().z, 1.0f);
}

TEST_F(TweenTest, ValueTweensAndRelativeEnds) {
  std::vector<float> seen;
  Tweens::Float(0.0f, 0.325f, 1.0f, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear);
  Run(1.0f);
  ASSERT_EQ(seen.size(), 100u);
  EXPECT_NEAR(seen[49], 0.1625f, 1e-4f);
  EXPECT_EQ(seen.back(), 0.325f);

  Transform* t = NewTransform();
  t->SetLocalPosition({1, 1, 1});
  DOLocalMove(t, {0, 2, 0}, 0.5f).SetRelative();
  Run(0.5f);
  EXPECT_EQ(t->localPosition(), Vector3(1, 3, 1));
}

TEST_F(TweenTest, ColoursVectorsAndRotationsInterpolate) {
  Color c = Color::black();
  Vector2 v{0, 0};
  Tweens::To([&] { return c; }, [&](const Color& x) { c = x; }, Color(1, 0.5f, 0, 0), 1.0f).SetEase(Ease::Linear);
  Tweens::To([&] { return v; }, [&](const Vector2& x) { v = x; }, Vector2(2, -4), 1.0f).SetEase(Ease::Linear);
  Transform* t = NewTransform();
  DORotateQuaternion(t, EulerToQuat({0, 90, 0}), 1.0f).SetEase(Ease::Linear);
  Run(0.5f);
  EXPECT_NEAR(c.r, 0.5f, 1e-5f);
  EXPECT_NEAR(c.g, 0.25f, 1e-5f);
  EXPECT_NEAR(c.a, 0.5f, 1e-5f);
  EXPECT_NEAR(v.y, -2.0f, 1e-5f);
  EXPECT_NEAR(t->eulerAngles().y, 45.0f, 1e-3f);
  Run(0.5f);
  EXPECT_EQ(c, Color(1, 0.5f, 0, 0));
  EXPECT_NEAR(t->eulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(TweenTest, MissingObjectsAndLateSettingsAreLoggedNotFatal) {
  Tween none = DOMove(nullptr, {1, 1, 1}, 1.0f).SetEase(Ease::InQuad).OnComplete([] {});
  EXPECT_FALSE(none.IsActive());
  EXPECT_EQ(log.CountContaining("[Tween]"), 1u);
  Transform* t = NewTransform();
  Tween tw = DOScale(t, 2.0f, 1.0f);
  Run(0.1f);
  tw.SetLoops(3).SetDelay(1.0f);  // the timeline is fixed once the tween runs
  EXPECT_EQ(tw.Duration(), 1.0f);
  EXPECT_EQ(log.CountContaining("[Tween]"), 3u);
}

}  // namespace phonerun_test
