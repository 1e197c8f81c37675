#include <string>
#include <vector>

#include "TweenFixture.h"

using namespace engine;

namespace phonerun_test {

namespace {
struct Event {
  std::string what;
  float at;
};

class SequenceTest : public TweenTest {
 protected:
  std::vector<Event> events;
  // Records when each item starts and completes, in game time.
  TweenCallback Mark(const char* what) {
    return [this, what] { events.push_back({what, Time::time()}); };
  }
  float When(const std::string& what) const {
    for (const Event& e : events)
      if (e.what == what) return e.at;
    return -1.0f;
  }
};

TEST_F(SequenceTest, AppendJoinInsertIntervalAndCallbacksPlaceItemsOnTheTimeline) {
  Transform* t = NewTransform();
  Sequence s = Tweens::Sequence();
  // The win road: an interval, a callback, a move joined by a scroll, a padlock pair,
  // then three fades together.
  s.AppendInterval(0.2f)
      .AppendCallback(Mark("punch scheduled"))
      .Append(DOLocalMoveY(t, 1.0f, 1.7f).OnStart(Mark("move")))
      .Join(Tweens::Float(0, 1, 1.6f, [](float) {}).OnStart(Mark("scroll")))
      .Append(DOLocalMoveX(t, 1.0f, 0.4f).OnStart(Mark("shackle")))
      .Join(DOLocalMoveZ(t, 1.0f, 0.4f).OnStart(Mark("core")))
      .Append(DOScaleX(t, 0.0f, 1.0f).OnStart(Mark("fade body")))
      .Join(DOScaleY(t, 0.0f, 1.0f).OnStart(Mark("fade core")).OnComplete(Mark("fade core done")))
      .Insert(0.5f, DOScaleZ(t, 2.0f, 0.1f).OnStart(Mark("inserted")))
      .InsertCallback(0.05f, Mark("early callback"))
      .OnComplete(Mark("sequence done"));
  EXPECT_FLOAT_EQ(s.Duration(), 3.3f);
  Run(3.5f);
  const struct {
    const char* what;
    float at;
  } expected[] = {
      {"early callback", 0.05f}, {"punch scheduled", 0.2f}, {"move", 0.2f},    {"scroll", 0.2f},
      {"inserted", 0.5f},        {"shackle", 1.9f},         {"core", 1.9f},    {"fade body", 2.3f},
      {"fade core", 2.3f},       {"fade core done", 3.3f},  {"sequence done", 3.3f},
  };
  ASSERT_EQ(events.size(), std::size(expected));
  for (size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(expected[i].what);
    EXPECT_EQ(events[i].what, expected[i].what);
    EXPECT_NEAR(events[i].at, expected[i].at, DT * 1.01f);
  }
  EXPECT_EQ(t->localPosition(), Vector3(1, 1, 1));
  EXPECT_EQ(t->localScale(), Vector3(0, 0, 2));
}

TEST_F(SequenceTest, BatteryUpgradeShowsTheNewLevelAt0_2AndFillsBy0_7) {
  std::string caption = "Lvl 3";
  float fill = 0.3f;
  Sequence s = Tweens::Sequence();
  s.AppendInterval(0.2f)
      .AppendCallback([&] { caption = "Lvl 4"; })
      .Join(Tweens::To([&] { return fill; }, [&](float v) { fill = v; }, 0.4f, 0.5f));
  Run(0.19f);
  EXPECT_EQ(caption, "Lvl 3");
  Run(0.02f);
  EXPECT_EQ(caption, "Lvl 4");
  EXPECT_LT(fill, 0.4f);
  Run(0.49f);
  EXPECT_EQ(fill, 0.4f);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, ChainedScalesReadTheirStartWhenReached) {
  // The thief's steal: three turns, then shrink to nothing, then a callback.
  Transform* app = NewTransform();
  app->SetLocalScale(Vector3(1.2f));
  bool destroyed = false;
  Sequence s = Tweens::Sequence();
  s.Append(DOLocalRotate(app, {0, 0, 1080}, 0.3f, RotateMode::FastBeyond360))
      .Append(DOScale(app, 0.0f, 0.75f).SetEase(Ease::InOutBounce))
      .AppendCallback([&] { destroyed = true; });
  // A scale pop chained inside: 0 -> 1.2 -> 0.8 -> 1 over 0.1 s each.
  Transform* pop = NewTransform();
  Sequence p = Tweens::Sequence();
  p.Append(DOScale(pop, 1.2f, 0.1f)).Append(DOScale(pop, 0.8f, 0.1f)).Append(DOScale(pop, 1.0f, 0.1f));
  pop->SetLocalScale(Vector3(0.0f));
  Run(0.1f);
  EXPECT_NEAR(pop->localScale().x, 1.2f, 1e-5f);
  Run(0.1f);
  EXPECT_NEAR(pop->localScale().x, 0.8f, 1e-5f);
  Run(1.0f);
  EXPECT_EQ(pop->localScale(), Vector3(1.0f));
  EXPECT_EQ(app->localScale(), Vector3(0.0f));
  EXPECT_TRUE(destroyed);
}

TEST_F(SequenceTest, NestingLoopsAndTheSequenceEase) {
  Transform* t = NewTransform();
  int calls = 0;
  Sequence inner = Tweens::Sequence();
  inner.Append(DOLocalMoveX(t, 1.0f, 0.5f).SetEase(Ease::Linear)).AppendCallback([&] { ++calls; });
  Sequence outer = Tweens::Sequence();
  outer.AppendInterval(0.5f).Append(inner).SetLoops(2, LoopType::Restart);
  EXPECT_FLOAT_EQ(outer.Duration(), 2.0f);
  Run(0.75f);
  EXPECT_NEAR(t->localPosition().x, 0.5f, 1e-4f);
  Run(0.25f);
  EXPECT_EQ(calls, 1);
  Run(0.75f);  // the second loop starts the move over from its start value
  EXPECT_NEAR(t->localPosition().x, 0.5f, 1e-4f);
  Run(0.25f);
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(outer.IsActive());

  // Yoyo runs the timeline back; infinite loops inside a sequence run once.
  Transform* y = NewTransform();
  Sequence back = Tweens::Sequence();
  back.Append(DOLocalMoveX(y, 1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(-1)).SetLoops(2, LoopType::Yoyo);
  EXPECT_FLOAT_EQ(back.Duration(), 1.0f);
  Run(0.75f);
  EXPECT_NEAR(y->localPosition().x, 0.5f, 1e-4f);
  Run(0.25f);
  EXPECT_EQ(y->localPosition().x, 0.0f);
  EXPECT_FALSE(back.IsActive());

  // The sequence's own ease shapes its whole timeline.
  Transform* e = NewTransform();
  Sequence eased = Tweens::Sequence();
  eased.Append(DOLocalMoveX(e, 1.0f, 1.0f).SetEase(Ease::Linear)).SetEase(Ease::InQuad);
  Run(0.5f);
  EXPECT_NEAR(e->localPosition().x, 0.25f, 1e-4f);
}

TEST_F(SequenceTest, KillsAndLostTargetsInsideASequence) {
  // Shots one after another: a destroyed target's step is silenced, the rest run on.
  Transform* a = NewTransform("A");
  GameObject* b = Make("B");
  Transform* c = NewTransform("C");
  int hits = 0;
  Sequence s = Tweens::Sequence();
  s.Append(DOLocalMoveX(a, 1.0f, 0.25f).OnComplete([&] { ++hits; }))
      .Append(DOLocalMoveX(b->transform(), 1.0f, 0.25f).OnComplete([&] { ++hits; }))
      .Append(DOLocalMoveX(c, 1.0f, 0.25f).OnComplete([&] { ++hits; }))
      .OnComplete([&] { hits += 10; });
  Run(0.1f);
  Object::DestroyImmediate(b);
  Run(1.0f);
  EXPECT_EQ(hits, 12);
  EXPECT_EQ(c->localPosition().x, 1.0f);

  // Killing a sequence ends what it holds; killing with completion runs the rest in order.
  std::vector<int> order;
  Transform* d = NewTransform("D");
  Tween child = DOScale(d, 2.0f, 1.0f);
  Sequence k = Tweens::Sequence();
  k.Append(child).AppendCallback([&] { order.push_back(1); }).AppendInterval(1.0f).AppendCallback([&] { order.push_back(2); });
  Run(0.5f);
  k.Kill(true);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(d->localScale(), Vector3(2.0f));
  EXPECT_FALSE(child.IsActive());

  // A callback may kill the sequence that calls it: nothing after it runs.
  order.clear();
  Sequence self = Tweens::Sequence();
  self.AppendCallback([&] { order.push_back(1); })
      .AppendCallback([&] {
        order.push_back(2);
        self.Kill();
      })
      .AppendCallback([&] { order.push_back(3); })
      .OnComplete([&] { order.push_back(4); });
  Run(0.1f);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));

  // Kill by target silences a target's tween inside a sequence, and the sequence goes on.
  Transform* e = NewTransform("E");
  Transform* f = NewTransform("F");
  Sequence g = Tweens::Sequence();
  g.Append(DOLocalMoveX(e, 1.0f, 0.2f)).Join(DOLocalMoveX(f, 1.0f, 0.2f));
  Run(0.1f);
  EXPECT_EQ(Tweens::Kill(e), 1);
  Run(0.2f);
  EXPECT_LT(e->localPosition().x, 1.0f);
  EXPECT_EQ(f->localPosition().x, 1.0f);
}

TEST_F(SequenceTest, ItemsAreRefusedOnceItRunsOrWhenTheyAreNotFresh) {
  Transform* t = NewTransform();
  Tween running = DOScale(t, 2.0f, 1.0f);
  Sequence s = Tweens::Sequence();
  s.Append(DOLocalMoveX(t, 1.0f, 0.2f));
  Run(0.05f);
  s.Append(DOLocalMoveY(t, 1.0f, 0.2f));  // started: refused
  Sequence other = Tweens::Sequence();
  other.Append(running);  // already running: refused
  EXPECT_FLOAT_EQ(s.Duration(), 0.2f);
  EXPECT_FLOAT_EQ(other.Duration(), 0.0f);
  EXPECT_EQ(log.CountContaining("[Tween]"), 2u);
  // An empty sequence completes in its first update.
  bool done = false;
  Tweens::Sequence().OnComplete([&] { done = true; });
  Step(DT);
  EXPECT_TRUE(done);
}

}  // namespace
}  // namespace phonerun_test
