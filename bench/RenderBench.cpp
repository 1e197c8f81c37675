// The renderer offscreen (EGL surfaceless, the software rasteriser here): 300 mesh
// objects of a level - boxes in six colours, balls, posts, road pieces - with blob
// shadows, a particle effect and a trail, at 540 x 1170. One iteration is one
// engine frame plus waiting for the GPU. Reports draw calls and heap allocations
// per steady-state frame (target 0). Skipped where there is no surfaceless EGL.
#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

namespace {

using namespace engine;

// Swings local y between 0.2 and 1.0 about every 2.1 s and leaves x and z alone, so its object's
// transform changes on every frame. A different starting phase keeps objects out of step.
class Bobber : public MonoBehaviour {
  PR_OBJECT_INLINE(Bobber, MonoBehaviour)
  float phase = 0;
  void Update() override {
    phase += Time::deltaTime();
    Vector3 p = transform()->localPosition();
    p.y = 0.6f + 0.4f * std::sin(phase * 3);
    transform()->SetLocalPosition(p);
  }
};

// Fills the current engine with the scene. The materials and the rounded mesh are static, so they
// are made on the first call and used again by later repetitions, while the game objects are
// created anew each time.
void BuildLevel(int objects) {
  static Material* mats[8];
  static Mesh* rounded = Mesh::CreateRoundedBox({1, 1, 1}, 0.12f, 3);
  const Color palette[8] = {{1, 0.42f, 0.42f}, {1, 0.78f, 0.25f}, {0.35f, 0.8f, 0.55f}, {0.35f, 0.65f, 1},
                            {0.75f, 0.5f, 1},  {1, 0.55f, 0.8f},  {0.4f, 0.44f, 0.55f}, {0.97f, 0.97f, 1}};
  for (int i = 0; i < 8; ++i)
    if (!mats[i]) mats[i] = new Material(palette[i]);
  GameObject::Create("Sun")->AddComponent<Light>()->transform()->SetEulerAngles({45, 35, 0});
  GameObject::Create("Env")->AddComponent<RenderEnvironment>();
  Mesh* meshes[4] = {rounded, Mesh::Builtin(PrimitiveType::Sphere), Mesh::Builtin(PrimitiveType::Cylinder),
                     Mesh::Builtin(PrimitiveType::Cube)};
  for (int i = 0; i < objects; ++i) {
    GameObject* go = GameObject::Create("Obj");
    const int kind = i % 4;
    const float z = 4.0f + static_cast<float>(i) * 0.8f;
    // Spreads x over the whole numbers -3 to 3 without a random generator, so each run draws the
    // same layout: i = 1 gives 37 % 7 - 3 = -1, and i = 2 gives 1.
    const float x = static_cast<float>((i * 37) % 7) - 3.0f;
    // Every fourth object is a road piece, 0.5 high and centred at -0.25 so that its top lies at y
    // = 0.
    go->transform()->SetPosition(kind == 3 ? Vector3(0, -0.25f, z) : Vector3(x, 0.6f, z));
    go->transform()->SetLocalScale(kind == 3 ? Vector3(7, 0.5f, 0.8f) : Vector3(1.2f, 1.2f, 1.2f));
    go->AddComponent<MeshFilter>()->mesh = meshes[kind];
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(kind == 3 ? mats[6] : mats[i % 6]);
    if (kind == 1) go->AddComponent<Bobber>()->phase = static_cast<float>(i);
    // With 300 objects this picks i = 1, 26, 51 and so on up to 276, twelve shadows in all.
    if (i % 25 == 1) go->AddComponent<BlobShadow>();
  }
  GameObject* fx = GameObject::Create("Sparks");
  fx->transform()->SetPosition({0, 0.5f, 10});
  fx->AddComponent<ParticleSystem>()->rateOverTime = 60;
  GameObject* runner = GameObject::Create("Runner");
  runner->AddComponent<TrailRenderer>();
  runner->AddComponent<Bobber>();
  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->transform()->SetPosition({0, 6.5f, -6});
  cam->transform()->SetEulerAngles({28, 0, 0});
  cam->AddComponent<Camera>()->farClipPlane = 300;
}

void BM_RenderOffscreen300Objects(benchmark::State& state) {
  // Declared before the engine so that it is destroyed after it, on the early returns as well.
  OffscreenContext ctx;
  {
    LogCapture quiet;
    if (!ctx.Create()) {
      state.SkipWithError("no surfaceless EGL");
      return;
    }
  }
  Engine eng;
  auto& rs = eng.GetService<RenderSystem>();
  if (!rs.AttachDevice(540, 1170) || !rs.SetOffscreenTarget(540, 1170, static_cast<int>(state.range(0)))) {
    state.SkipWithError("no offscreen target");
    return;
  }
  BuildLevel(300);
  for (int i = 0; i < 90; ++i) eng.Step(1.0f / 60.0f);  // warm up: uploads, effects reaching full size
  // Waits out the warm-up's GPU work, which would otherwise be charged to the first timed
  // iteration.
  rs.Finish();
  uint64_t allocs = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    const uint64_t before = phonerun_bench::AllocationCount();
    eng.Step(1.0f / 60.0f);
    allocs += phonerun_bench::AllocationCount() - before;
    // Inside the timed iteration but after the allocation sample: the time includes the GPU's
    // drawing, while the count covers the engine step alone.
    rs.Finish();
    ++frames;
  }
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(frames));
  state.counters["drawCalls"] = rs.stats().drawCalls;
  state.counters["instances"] = rs.stats().instances;
  state.counters["particles"] = rs.stats().particles;
  // The engine shuts down while the device is still attached, and the device is detached while the
  // context still exists.
  eng.Shutdown();
  rs.DetachDevice();
}
BENCHMARK(BM_RenderOffscreen300Objects)->Arg(0)->Arg(4)->ArgName("msaa")->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
