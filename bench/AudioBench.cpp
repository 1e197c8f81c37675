// Audio at the end of a frame: 32 sources moving around the listener, each
// looping a clip in 3D with a custom roll-off, on the silent device (the mixing
// bookkeeping alone) and on OpenAL's loopback device (with the real OpenAL calls,
// no mixing). Also a burst of one-shots and the network reachability check the
// home menu makes every frame. Reports CPU per frame and heap allocations per
// steady-state frame (target 0).
#include <benchmark/benchmark.h>

#include <cmath>

#include "AllocCounter.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/audio/VirtualAudioBackend.h"
#include "engine/core/Core.h"
#include "engine/platform/DeviceServices.h"

namespace {

class Orbit : public engine::MonoBehaviour {
  PR_OBJECT_INLINE(Orbit, engine::MonoBehaviour)
  float phase = 0;
  void Update() override {
    phase += engine::Time::deltaTime();
    transform()->SetPosition({8.0f * std::sin(phase), 0, 8.0f * std::cos(phase)});
  }
};

std::unique_ptr<engine::AudioClip> Tone(float seconds) {
  std::vector<int16_t> pcm(static_cast<size_t>(seconds * 22050));
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(8000 * std::sin(i * 0.1));
  return engine::AudioClip::Create("Tone", 1, 22050, std::move(pcm));
}

template <class Measure>
void RunFrames(benchmark::State& state, engine::Engine& eng, Measure&& perFrame) {
  for (int i = 0; i < 10; ++i) eng.Step(1.0f / 60.0f);
  uint64_t allocs = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    const uint64_t before = phonerun_bench::AllocationCount();
    perFrame();
    eng.Step(1.0f / 60.0f);
    allocs += phonerun_bench::AllocationCount() - before;
    ++frames;
  }
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(frames));
}

void SpatialSources(benchmark::State& state, bool loopback) {
  engine::AudioSystem::SetBackendFactory([loopback]() -> std::unique_ptr<engine::AudioBackend> {
    std::string error;
    if (loopback) return engine::OpenAlBackend::OpenLoopback(44100, error);
    return std::make_unique<engine::SilentAudioBackend>();
  });
  {
    engine::Engine eng;
    auto clip = Tone(2.0f);
    engine::GameObject::Create("Camera")->AddComponent<engine::AudioListener>();
    for (int i = 0; i < 32; ++i) {
      auto* go = engine::GameObject::Create("Speaker");
      go->AddComponent<Orbit>()->phase = static_cast<float>(i);
      auto* src = go->AddComponent<engine::AudioSource>();
      src->clip = clip.get();
      src->loop = true;
      src->spatialBlend = 1.0f;
      src->maxDistance = 20.0f;
      src->rolloffMode = engine::AudioRolloffMode::Custom;
      src->customRolloff = {{0, 1}, {0.3f, 0.6f}, {1, 0}};
      src->Play();
    }
    RunFrames(state, eng, [] {});
    state.counters["sources"] = 32;
  }
  engine::AudioSystem::SetBackendFactory(nullptr);
}

void BM_Audio32SpatialSourcesSilent(benchmark::State& state) { SpatialSources(state, false); }
void BM_Audio32SpatialSourcesOpenAl(benchmark::State& state) { SpatialSources(state, true); }
BENCHMARK(BM_Audio32SpatialSourcesSilent)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_Audio32SpatialSourcesOpenAl)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

// Four effects a frame from one sound element, as a busy run plays them.
void BM_AudioOneShotsPerFrame(benchmark::State& state) {
  engine::AudioSystem::SetBackendFactory([] { return std::make_unique<engine::SilentAudioBackend>(); });
  {
    engine::Engine eng;
    auto clip = Tone(0.3f);
    auto* src = engine::GameObject::Create("AudioSourceEffects-UIPop")->AddComponent<engine::AudioSource>();
    RunFrames(state, eng, [&] {
      for (int i = 0; i < 4; ++i) src->PlayOneShot(clip.get());
    });
    state.counters["busyVoices"] = engine::AudioSystem::Get().busyVoices();
  }
  engine::AudioSystem::SetBackendFactory(nullptr);
}
BENCHMARK(BM_AudioOneShotsPerFrame)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

// The home menu's per-frame question; the machine is asked at most once a second.
void BM_ReachabilityEveryFrame(benchmark::State& state) {
  engine::Engine eng;
  RunFrames(state, eng, [] { benchmark::DoNotOptimize(engine::DeviceServices::InternetReachability()); });
}
BENCHMARK(BM_ReachabilityEveryFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {
// The check itself: each frame here is longer than the one-second cache.
void BM_ReachabilityCheckUncached(benchmark::State& state) {
  engine::Engine eng;
  for (auto _ : state) {
    eng.Step(1.5f);
    benchmark::DoNotOptimize(engine::DeviceServices::InternetReachability());
  }
}
BENCHMARK(BM_ReachabilityCheckUncached)->Unit(benchmark::kMicrosecond);
}  // namespace
