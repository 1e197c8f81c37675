// Engine: the frame loop, the scenes, deferred destruction and timed routines.
// Systems of the other engine folders (input, physics, tweens, animators, UI,
// audio, renderer) hook into the phases of a frame; the loop itself knows none of
// them. One frame, in order:
//   Events -> Start -> fixed steps (FixedUpdate, FixedAfterUpdate, Physics,
//   PhysicsEvents)* -> Update -> AfterUpdate -> routines -> Tweens -> LateUpdate ->
//   AfterLateUpdate -> deferred destruction -> Render
#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

enum class Phase {
  Events,            // window and touch events, gesture state changes
  FixedAfterUpdate,  // each fixed step, after FixedUpdate: physics-driven tweens
  Physics,           // each fixed step: the physics step
  PhysicsEvents,     // each fixed step: trigger and collision callbacks
  AfterUpdate,       // after Update: animators
  Tweens,            // tweens (scaled and unscaled)
  AfterLateUpdate,   // after LateUpdate: layout, listener placement
  Render,            // after deferred destruction
  Count
};

class System {
 public:
  virtual ~System() = default;
  virtual void Run(Phase phase) = 0;
};

// Per-engine service objects owned by the engine (a physics world, a tween
// manager): constructed on first use, destroyed after every scene object.
class Service {
 public:
  virtual ~Service() = default;
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The running engine, or null when none runs. Nothing makes an engine on demand:
  // the application (or a test) owns it.
  static Engine* Find() { return _current; }
  // The running engine; asking with none running is a programming error, logged
  // once and then fatal, since every caller would dereference it anyway.
  static Engine& Get();

  // One frame of `frameDt` real seconds.
  void Step(float frameDt);
  // `frames` frames of `frameDt` real seconds each.
  void StepFrames(int frames, float frameDt = 1.0f / 60.0f) {
    for (int i = 0; i < frames; ++i) Step(frameDt);
  }
  // OnApplicationQuit on every behaviour, then everything is destroyed.
  void Shutdown();
  bool isQuitting() const { return _quitting; }
  // While paused (the app is in the background), frames advance nothing.
  void SetPaused(bool paused);
  bool paused() const { return _paused; }

  Scene& activeScene() { return *_scene; }
  Scene& persistentScene() { return *_persistent; }
  // Destroys every object of the active scene (not the persistent ones), then runs
  // `populate` to fill the new one.
  void LoadScene(std::string_view name, const std::function<void(Scene&)>& populate);

  void AddSystem(Phase phase, System* system, int order = 0);
  void RemoveSystem(System* system);

  template <class T>
  T& GetService() {
    for (auto& s : _services)
      if (s.key == &typeid(T)) return static_cast<T&>(*s.service);
    auto owned = std::make_unique<T>(*this);
    T& ref = *owned;
    _services.push_back({&typeid(T), std::move(owned)});
    return ref;
  }
  template <class T>
  T* FindService() {
    for (auto& s : _services)
      if (s.key == &typeid(T)) return static_cast<T*>(s.service.get());
    return nullptr;
  }

  // Raised after the application pauses or resumes (true = paused).
  Event<bool> onPause;

  // Statistics of the last frame.
  int lastFixedSteps() const { return _lastFixedSteps; }

 private:
  friend class GameObject;
  friend class MonoBehaviour;
  friend class Object;
  friend class Scene;

  struct Routine {
    MonoBehaviour* owner = nullptr;
    double start = 0;
    float delay = 0;
    uint64_t startFrame = 0;
    std::function<void()> action;
    uint32_t generation = 0;
    bool unscaled = false;
    bool active = false;
  };
  struct SystemEntry {
    System* system;
    int order;
  };
  struct ServiceEntry {
    const std::type_info* key;
    std::unique_ptr<Service> service;
  };
  struct DelayedDestroy {
    RefBase target;
    double due;
  };

  void RunSystems(Phase p);
  void RunStarts();
  void RunFixedStep();
  void RunRoutines();
  void ProcessDestroys();
  void CompactLive();
  void AddLive(MonoBehaviour* b);
  void RemoveLive(MonoBehaviour* b);
  void QueueStart(MonoBehaviour* b);
  void QueueDestroy(Object* o, float delay);
  enum : uint8_t { kHookFixed = 1, kHookUpdate = 2, kHookLate = 4, kHookAll = 7 };
  // Calls `call` for each behaviour live when the pass starts that still wants `hook`,
  // skipping eight flags at a time where none does. Behaviours made during the pass
  // wait for the next one; those removed during it are skipped.
  template <class F>
  void ForEachLive(uint8_t hook, F call) {
    const size_t n = _live.size();
    const uint64_t mask = 0x0101010101010101ull * hook;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      uint64_t word;
      std::memcpy(&word, _liveHooks.data() + i, sizeof word);
      if (!(word & mask)) continue;
      for (size_t k = i; k < i + 8; ++k)
        if (_liveHooks[k] & hook) call(_live[k]);
    }
    for (; i < n; ++i)
      if (_liveHooks[i] & hook) call(_live[i]);
  }
  void DestroyNow(Object* o);

  RoutineHandle StartRoutine(MonoBehaviour* owner, float delay, std::function<void()> action, bool unscaled);
  void StopRoutine(MonoBehaviour* owner, RoutineHandle h);
  void StopAllRoutines(MonoBehaviour* owner);
  bool IsRoutineRunning(RoutineHandle h) const;

  static inline Engine* _current = nullptr;

  std::unique_ptr<Scene> _scene;
  std::unique_ptr<Scene> _persistent;
  std::vector<SystemEntry> _systems[static_cast<int>(Phase::Count)];
  std::vector<ServiceEntry> _services;

  std::vector<MonoBehaviour*> _live;
  // Beside _live, which frame hooks each behaviour still wants (kHook* bits); the
  // loops read this packed array and touch only the behaviours that do something.
  std::vector<uint8_t> _liveHooks;
  size_t _liveHoles = 0;
  std::vector<RefBase> _pendingStart;
  std::vector<RefBase> _startBatch;

  std::vector<Routine> _routines;
  std::vector<uint32_t> _routineOrder;
  std::vector<uint32_t> _routineFree;
  bool _routineHoles = false;

  std::vector<RefBase> _destroyQueue;
  std::vector<RefBase> _destroyBatch;
  std::vector<DelayedDestroy> _delayedDestroys;

  double _fixedAccumulator = 0;
  int _lastFixedSteps = 0;
  bool _quitting = false;
  bool _shutDown = false;
  bool _paused = false;
};

}  // namespace engine
