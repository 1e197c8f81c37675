// The "runner-150" world (a road, 150 obstacles, 50 triggers, one steered capsule and
// a camera rig that follows it) for its 3,600 frames of 1/60 s, physics at 50 Hz:
//   Runner150/Engine     through the engine's frame loop, behaviours and physics layer;
//   Runner150/BareBullet the same physics world stepped by Bullet directly (with the
//                        engine's capsule-and-box contact, as the engine's world has);
//   Runner150/Ratio      both, alternately in the same run, and the cost of the layer
//                        as a ratio of the two.
// Each reports wall microseconds, microseconds per frame, trigger enters and exits, the
// body's final z, and heap allocations per steady-state frame (target 0).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "AllocCounter.h"
#include "engine/core/Core.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/CapsuleBoxAlgorithm.h"

namespace {

constexpr int FRAMES = 3600;
constexpr float FRAME_DT = 1.0f / 60.0f;
constexpr float STEP_DT = 0.02f;
constexpr int OBSTACLES = 150;
constexpr int TRIGGERS = 50;
constexpr int WARMUP_FRAMES = 60;  // allocations are counted after these
constexpr float RUN_SPEED = 31.25f;

struct RunResult {
  double wallUs = 0;
  int enters = 0;
  int exits = 0;
  float finalZ = 0;
  uint64_t steadyAllocs = 0;
};

// The phone's steering: a critically damped step toward the target x.
float SteerX(float x, float frames, float dt) {
  const float target = 3.0f * std::sin(0.02f * frames);
  const float omega = 2.0f / 0.06f;
  const float k = omega * dt;
  const float e = 1.0f / (1.0f + k + 0.48f * k * k + 0.235f * k * k * k);
  return target + (x - target) * (1.0f + k) * e;
}

// Alternately right and left, just outside the band the body weaves through
// (|x| <= 3.2): nothing pins it, so the whole minute is run. A formula rather than a
// random generator, so that any engine builds the identical world.
std::vector<float> ObstacleXs() {
  std::vector<float> xs;
  for (int i = 0; i < OBSTACLES; ++i) xs.push_back(i % 2 == 0 ? 4.0f : -4.0f);
  return xs;
}

// ---------------------------------------------------------------------------
// Through the engine

int g_enters = 0, g_exits = 0;
int g_framesRun = 0;

class Steer : public engine::MonoBehaviour {
  PR_OBJECT_INLINE(Steer, engine::MonoBehaviour)
  engine::Rigidbody* rb = nullptr;
  void FixedUpdate() override {
    const float dt = engine::Time::deltaTime();
    const engine::Vector3 p = rb->position();
    const float x = SteerX(p.x, static_cast<float>(g_framesRun), dt);
    rb->SetVelocity({(x - p.x) / dt, rb->velocity().y, RUN_SPEED});
  }
};

class CameraRig : public engine::MonoBehaviour {
  PR_OBJECT_INLINE(CameraRig, engine::MonoBehaviour)
  engine::Transform* target = nullptr;
  void FixedUpdate() override {
    const float dt = engine::Time::deltaTime();
    const engine::Vector3 goal = target->position() + engine::Vector3(0, 6, -8);
    const engine::Vector3 p = transform()->position();
    transform()->SetPosition(p + (goal - p) * engine::Mathf::Clamp01(10 * dt));
  }
};

class TriggerCounter : public engine::MonoBehaviour {
  PR_OBJECT_INLINE(TriggerCounter, engine::MonoBehaviour)
  engine::Collider* body = nullptr;
  void OnTriggerEnter(engine::Collider* other) override { g_enters += other == body; }
  void OnTriggerExit(engine::Collider* other) override { g_exits += other == body; }
};

RunResult RunEngine() {
  using namespace engine;
  RunResult r;
  g_enters = g_exits = g_framesRun = 0;
  Engine eng;
  const std::vector<float> xs = ObstacleXs();
  auto box = [](const char* name, Vector3 pos, Vector3 half, bool trigger) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(pos);
    auto* c = go->AddComponent<BoxCollider>();
    c->SetSize(half * 2.0f);
    c->SetIsTrigger(trigger);
    return c;
  };
  box("Road", {0, -0.5f, 1150}, {5, 0.5f, 1200}, false);
  for (int i = 0; i < OBSTACLES; ++i) box("Obstacle", {xs[static_cast<size_t>(i)], 0.5f, 20.0f + 15.0f * i}, {0.5f, 0.5f, 0.5f}, false);
  std::vector<TriggerCounter*> counters;
  for (int i = 0; i < TRIGGERS; ++i)
    counters.push_back(box("Trigger", {0, 1, 30.0f + 45.0f * i}, {5, 1, 0.5f}, true)->gameObject()->AddComponent<TriggerCounter>());
  GameObject* phone = GameObject::Create("Phone");
  phone->transform()->SetPosition({0, 0.6f, 0});
  auto* capsule = phone->AddComponent<CapsuleCollider>();
  capsule->SetRadius(0.2f);
  capsule->SetHeight(1.0f);
  auto* rb = phone->AddComponent<Rigidbody>();
  rb->SetFreezeRotation(true);
  phone->AddComponent<Steer>()->rb = rb;
  for (TriggerCounter* c : counters) c->body = capsule;
  GameObject* cam = GameObject::Create("CameraRig");
  cam->transform()->SetPosition({0, 6.6f, -8});
  cam->AddComponent<CameraRig>()->target = phone->transform();

  uint64_t allocsAtWarm = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (int f = 0; f < FRAMES; ++f) {
    if (f == WARMUP_FRAMES) allocsAtWarm = phonerun_bench::AllocationCount();
    eng.Step(FRAME_DT);
    ++g_framesRun;
  }
  const auto t1 = std::chrono::steady_clock::now();
  r.steadyAllocs = phonerun_bench::AllocationCount() - allocsAtWarm;
  r.wallUs = std::chrono::duration<double, std::micro>(t1 - t0).count();
  r.enters = g_enters;
  r.exits = g_exits;
  r.finalZ = phone->transform()->position().z;
  return r;
}

// ---------------------------------------------------------------------------
// Bullet alone: the same world, set up as the engine sets it up (statics asleep and
// updated only when moved, triggers without contact response, friction averaged),
// with the triggers' enters and exits found by the same contact diffing.

btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}

RunResult RunBullet() {
  RunResult r;
  gCalculateCombinedFrictionCallback = &AverageFriction;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  // The engine's own capsule-and-box contact, so that both worlds are the same world
  // and the ratio is the cost of the layer alone.
  engine::CapsuleBoxAlgorithm::CreateFunc capsuleBox, boxCapsule;
  boxCapsule.m_swapped = true;
  dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &capsuleBox);
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &boxCapsule);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  world.setGravity(btVector3(0, -9.81f, 0));
  world.setForceUpdateAllAabbs(false);

  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  auto addStatic = [&](btVector3 pos, btVector3 half, bool trigger, int index) {
    shapes.push_back(std::make_unique<btBoxShape>(half));
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shapes.back().get());
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    o->setActivationState(ISLAND_SLEEPING);
    o->setFriction(0.6f);
    o->setUserIndex(trigger ? index : -1);
    world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    statics.push_back(std::move(o));
  };
  const std::vector<float> xs = ObstacleXs();
  addStatic({0, -0.5f, 1150}, {5, 0.5f, 1200}, false, -1);
  for (int i = 0; i < OBSTACLES; ++i) addStatic({xs[static_cast<size_t>(i)], 0.5f, 20.0f + 15.0f * i}, {0.5f, 0.5f, 0.5f}, false, -1);
  for (int i = 0; i < TRIGGERS; ++i) addStatic({0, 1, 30.0f + 45.0f * i}, {5, 1, 0.5f}, true, i);

  btCapsuleShape capsule(0.2f, 0.6f);
  btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &capsule);
  capsule.calculateLocalInertia(1.0f, info.m_localInertia);
  info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(0, 0.6f, 0));
  info.m_friction = 0.6f;
  btRigidBody body(info);
  body.setAngularFactor(btVector3(0, 0, 0));
  body.setSleepingThresholds(0.1f, 0.1f);
  body.setDamping(0, 0);
  world.addRigidBody(&body);

  btVector3 camera(0, 6.6f, -8);
  std::vector<int> inside, now;
  inside.reserve(64);
  now.reserve(64);
  double accumulator = 0;
  int framesRun = 0;

  uint64_t allocsAtWarm = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (int f = 0; f < FRAMES; ++f) {
    if (f == WARMUP_FRAMES) allocsAtWarm = phonerun_bench::AllocationCount();
    accumulator += FRAME_DT;
    while (accumulator + 1e-7 >= STEP_DT) {
      accumulator -= STEP_DT;
      const btVector3 p = body.getWorldTransform().getOrigin();
      const float x = SteerX(p.x(), static_cast<float>(framesRun), STEP_DT);
      body.setLinearVelocity(btVector3((x - p.x()) / STEP_DT, body.getLinearVelocity().y(), RUN_SPEED));
      body.activate(true);
      camera += (body.getWorldTransform().getOrigin() + btVector3(0, 6, -8) - camera) * std::clamp(10 * STEP_DT, 0.0f, 1.0f);
      world.stepSimulation(STEP_DT, 0, STEP_DT);
      now.clear();
      for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* other = m->getBody0() == &body ? m->getBody1() : m->getBody0();
        if (other->getUserIndex() < 0) continue;
        for (int j = 0; j < m->getNumContacts(); ++j)
          if (m->getContactPoint(j).getDistance() <= 0) {
            now.push_back(other->getUserIndex());
            break;
          }
      }
      std::sort(now.begin(), now.end());
      for (int t : now) r.enters += !std::binary_search(inside.begin(), inside.end(), t);
      for (int t : inside) r.exits += !std::binary_search(now.begin(), now.end(), t);
      inside.swap(now);
    }
    ++framesRun;
  }
  const auto t1 = std::chrono::steady_clock::now();
  r.steadyAllocs = phonerun_bench::AllocationCount() - allocsAtWarm;
  r.wallUs = std::chrono::duration<double, std::micro>(t1 - t0).count();
  r.finalZ = body.getWorldTransform().getOrigin().z();
  world.removeRigidBody(&body);
  for (auto& o : statics) world.removeCollisionObject(o.get());
  benchmark::DoNotOptimize(camera);
  return r;
}

void Report(benchmark::State& state, const RunResult& r, const char* prefix = "") {
  const std::string p(prefix);
  state.counters[p + "wall_us"] = r.wallUs;
  state.counters[p + "us_per_frame"] = r.wallUs / FRAMES;
  state.counters[p + "enters"] = r.enters;
  state.counters[p + "exits"] = r.exits;
  state.counters[p + "final_z"] = r.finalZ;
  state.counters[p + "allocs"] = static_cast<double>(r.steadyAllocs) / (FRAMES - WARMUP_FRAMES);
}

void BM_Runner150_Engine(benchmark::State& state) {
  RunResult r;
  for (auto _ : state) {
    r = RunEngine();
    state.SetIterationTime(r.wallUs * 1e-6);
  }
  state.counters["frames"] = FRAMES;
  Report(state, r);
}
BENCHMARK(BM_Runner150_Engine)->Name("Runner150/Engine")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_Runner150_BareBullet(benchmark::State& state) {
  RunResult r;
  for (auto _ : state) {
    r = RunBullet();
    state.SetIterationTime(r.wallUs * 1e-6);
  }
  state.counters["frames"] = FRAMES;
  Report(state, r);
}
BENCHMARK(BM_Runner150_BareBullet)->Name("Runner150/BareBullet")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Both worlds in turn, thirty times; the best run of each (the least disturbed by the
// machine) gives the ratio.
void BM_Runner150_Ratio(benchmark::State& state) {
  double bestEngine = 1e30, bestBullet = 1e30;
  RunResult e, b;
  bool engineFirst = true;
  for (auto _ : state) {
    // Alternate which world runs first, so neither gains from the other's warm-up.
    if (engineFirst) {
      e = RunEngine();
      b = RunBullet();
    } else {
      b = RunBullet();
      e = RunEngine();
    }
    engineFirst = !engineFirst;
    bestEngine = std::min(bestEngine, e.wallUs);
    bestBullet = std::min(bestBullet, b.wallUs);
    state.SetIterationTime((e.wallUs + b.wallUs) * 1e-6);
  }
  state.counters["frames"] = FRAMES;
  state.counters["best_engine_us_per_frame"] = bestEngine / FRAMES;
  state.counters["best_bullet_us_per_frame"] = bestBullet / FRAMES;
  state.counters["ratio"] = bestEngine / bestBullet;
  state.counters["same_world"] = (e.enters == b.enters && e.exits == b.exits && std::fabs(e.finalZ - b.finalZ) < 1e-3f) ? 1 : 0;
  Report(state, e, "engine_");
  Report(state, b, "bullet_");
}
BENCHMARK(BM_Runner150_Ratio)->Name("Runner150/Ratio")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
