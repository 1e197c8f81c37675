// The frame loop on its own: 1,000 behaviours, each moving and turning its own
// transform every Update and reading a child's world position in LateUpdate.
// Reports CPU per frame and heap allocations per steady-state frame (target 0).
#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "engine/core/Core.h"

namespace {

class Spinner : public engine::MonoBehaviour {
  PR_OBJECT_INLINE(Spinner, engine::MonoBehaviour)
  float phase = 0;
  float sum = 0;
  void Update() override {
    phase += engine::Time::deltaTime();
    transform()->SetLocalPosition({std::sin(phase), 0, phase});
    transform()->SetLocalEulerAngles({0, phase * 30.0f, 0});
  }
  void FixedUpdate() override { sum += 1.0f; }
  void LateUpdate() override {
    if (transform()->childCount() > 0) sum += transform()->GetChild(0)->position().x;
  }
};

void BM_CoreFrame1000Behaviours(benchmark::State& state) {
  engine::Engine eng;
  for (int i = 0; i < 1000; ++i) {
    auto* go = engine::GameObject::Create("spinner");
    go->AddComponent<Spinner>()->phase = static_cast<float>(i);
    auto* child = engine::GameObject::Create("tip", go->transform());
    child->transform()->SetLocalPosition({0, 1, 0});
  }
  for (int i = 0; i < 10; ++i) eng.Step(1.0f / 60.0f);  // warm up: Start, list growth
  uint64_t allocs = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    const uint64_t before = phonerun_bench::AllocationCount();
    eng.Step(1.0f / 60.0f);
    allocs += phonerun_bench::AllocationCount() - before;
    ++frames;
  }
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(frames));
  state.counters["behaviours"] = 1000;
}
BENCHMARK(BM_CoreFrame1000Behaviours)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
