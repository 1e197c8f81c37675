// Tween library costs: a frame with 2,000 live tweens of mixed kinds (median time per
// frame, heap allocations per steady-state frame), and making and killing tweens
// once the pools are warm.
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocCounter.h"
#include "engine/core/Core.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

constexpr int LIVE_TWEENS = 2000;

// Starts the tween that index i calls for: i % 8 picks the kind, so 2,000 calls give 250 of each.
// All of them loop without end (-1), which keeps the live count from falling while frames are
// timed.
void MakeMixedTween(int i, Transform* t, float* value) {
  // Durations run from 0.5 s to 0.999 s (i = 499) and wrap back to 0.5 s at i = 500, so the loop
  // ends are spread over many frames instead of landing on one.
  const float d = 0.5f + 0.001f * static_cast<float>(i % 500);
  switch (i % 8) {
    case 0: DOMove(t, {1, 2, 3}, d).SetLoops(-1, LoopType::Yoyo); break;
    case 1: DOScale(t, 1.32f, d).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::OutBack); break;
    case 2: DOLocalRotate(t, {0, 0, 250}, d).SetLoops(-1, LoopType::Yoyo); break;
    case 3: DOPunchScale(t, Vector3(0.15f), d, 10, 1.0f).SetLoops(-1); break;
    case 4: DOShakePosition(t, d, 0.3f, 10, 90.0f).SetLoops(-1); break;
    case 5: {
      const Vector3 pts[] = {{0, 0, 3}, {2, 0, 5}, {2, 1, 9}};
      DOPath(t, pts, d).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::Linear);
      break;
    }
    case 6:
      // The getter, setter and update callback hold the raw pointer, so the float must stay at the
      // same address for as long as the tween runs.
      Tweens::To([value] { return *value; }, [value](float v) { *value = v; }, 1.0f, d)
          .SetLoops(-1, LoopType::Yoyo)
          .OnUpdate([value] { *value += 0.0f; });
      break;
    default: {
      // A sequence counts as three tweens here: two scales and a callback between them.
      Sequence s = Tweens::Sequence();
      s.Append(DOLocalMoveY(t, 1.0f, d * 0.5f)).AppendCallback([value] { *value = 0.5f; }).Append(DOLocalMoveY(t, 0.0f, d * 0.5f));
      s.SetLoops(-1);
      break;
    }
  }
}

void BM_TweenFrame2000Live(benchmark::State& state) {
  Engine engine;
  // Sized in full before the first tween is made: the tweens keep pointers to its elements, and
  // growing the vector would move them.
  std::vector<float> values(LIVE_TWEENS, 0.0f);
  for (int i = 0; i < LIVE_TWEENS; ++i) {
    Transform* t = GameObject::Create("T")->transform();
    MakeMixedTween(i, t, &values[static_cast<size_t>(i)]);
  }
  // 120 steps are 2 s of tween time, twice the longest duration, so every tween has also passed a
  // loop end before counting starts.
  for (int i = 0; i < 120; ++i) engine.Step(1.0f / 60.0f);  // every tween started, pools warm
  uint64_t allocs = 0;
  uint64_t frames = 0;
  for (auto _ : state) {
    const uint64_t before = phonerun_bench::AllocationCount();
    engine.Step(1.0f / 60.0f);
    allocs += phonerun_bench::AllocationCount() - before;
    ++frames;
  }
  state.counters["allocs"] = static_cast<double>(allocs) / static_cast<double>(frames);
  state.counters["tweens"] = Tweens::ActiveCount();
}
BENCHMARK(BM_TweenFrame2000Live)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Times whole rounds of making, starting and killing 150 top-level tweens (50 each of scale, shake
// and sequence) on one transform.
void BM_TweenMakeAndKill(benchmark::State& state) {
  Engine engine;
  Transform* t = GameObject::Create("T")->transform();
  int completes = 0;
  auto churn = [&] {
    for (int i = 0; i < 50; ++i) {
      DOScale(t, 0.5f, 0.25f).SetLoops(2, LoopType::Yoyo).OnComplete([&completes, t] { completes += t ? 1 : 0; });
      DOShakePosition(t, 0.3f, 0.3f);
      // SetTarget ties the sequence to t, so that the Kill(t) below finds it along with the plain
      // tweens.
      Sequence s = Tweens::Sequence();
      s.AppendInterval(0.2f).AppendCallback([&completes] { ++completes; }).Join(DOLocalMoveX(t, 1.0f, 0.5f)).SetTarget(t);
    }
    // One frame of 1/60 s is shorter than the shortest interval here (0.2 s), so the kill meets
    // tweens that are still running.
    engine.Step(1.0f / 60.0f);
    Tweens::Kill(t);
    engine.Step(1.0f / 60.0f);
  };
  for (int i = 0; i < 30; ++i) churn();  // warm the pools
  uint64_t allocs = 0;
  uint64_t rounds = 0;
  for (auto _ : state) {
    const uint64_t before = phonerun_bench::AllocationCount();
    churn();
    allocs += phonerun_bench::AllocationCount() - before;
    ++rounds;
  }
  state.counters["allocs"] = static_cast<double>(allocs) / static_cast<double>(rounds);
  benchmark::DoNotOptimize(completes);
}
BENCHMARK(BM_TweenMakeAndKill)->Unit(benchmark::kMicrosecond);

}  // namespace
