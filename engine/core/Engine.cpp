/*
 * Drives the game one frame at a time: Step moves the clocks, runs the systems phase by phase, and
 * between them calls starts, fixed steps, updates, routines and late updates before it destroys
 * what was queued. Running behaviours sit in a live list, where removal only blanks an entry and
 * CompactLive closes the gaps after the frame's hooks. Routines use a pool of slots that are
 * reused, with a generation number to tell an old handle from a new one. Shutdown destroys the
 * objects of both scenes while the services still exist, and the destructor relies on that order.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {

Engine& Engine::Get() {
  if (!_current) {
    Debug::LogError("[Engine] a service was asked for while no engine runs");
    std::abort();
  }
  return *_current;
}

Engine::Engine() {
  if (_current) Debug::LogWarning("[Engine] a second engine replaces the current one");
  _current = this;
  Time::Reset();
  _scene = std::make_unique<Scene>("Scene");
  _persistent = std::make_unique<Scene>("DontDestroyOnLoad");
  _live.reserve(1024);
  _liveHooks.reserve(1024);
  _pendingStart.reserve(256);
  _startBatch.reserve(256);
  _routines.reserve(256);
  _routineOrder.reserve(256);
  _destroyQueue.reserve(256);
  _destroyBatch.reserve(256);
}

Engine::~Engine() {
  Shutdown();
  // Services may refer to each other: last made, first gone.
  while (!_services.empty()) _services.pop_back();
  // A later engine may have taken over as the current one, and then it stays so.
  if (_current == this) _current = nullptr;
}

void Engine::AddSystem(Phase phase, System* system, int order) {
  auto& v = _systems[static_cast<int>(phase)];
  // upper_bound lands after entries of equal order, so systems with the same order run as they
  // were added: adding 10 to 0, 10, 20 puts it between 10 and 20.
  auto it = std::upper_bound(v.begin(), v.end(), order, [](int o, const SystemEntry& e) { return o < e.order; });
  v.insert(it, {system, order});
}

void Engine::RemoveSystem(System* system) {
  for (auto& v : _systems)
    v.erase(std::remove_if(v.begin(), v.end(), [&](const SystemEntry& e) { return e.system == system; }), v.end());
}

void Engine::RunSystems(Phase p) {
  auto& v = _systems[static_cast<int>(p)];
  // Walks by index because a Run that adds a system to this phase may make the vector reallocate.
  for (size_t i = 0; i < v.size(); ++i) v[i].system->Run(p);
}

void Engine::SetPaused(bool paused) {
  if (_paused == paused) return;
  _paused = paused;
  std::vector<MonoBehaviour*> all;
  for (Scene* s : {_scene.get(), _persistent.get()}) s->FindObjectsOfType(all, false);
  for (MonoBehaviour* b : all) {
    b->OnApplicationFocus(!paused);
    b->OnApplicationPause(paused);
  }
  onPause.Invoke(paused);
}

// ---------------------------------------------------------------------------
// The frame

void Engine::Step(float frameDt) {
  if (_shutDown) return;
  // With several engines alive, the one being stepped becomes current, so Get and Find inside its
  // hooks reach it.
  _current = this;
  // While paused no clock or frame count moves, and starts, routines and queued destroys wait too.
  if (_paused) {
    RunSystems(Phase::Events);
    RunSystems(Phase::Render);
    return;
  }
  if (frameDt < 0) frameDt = 0;
  Time::_frameCount++;
  Time::_unscaledDeltaTime = frameDt;
  Time::_unscaledTime += frameDt;
  // Only game time is clamped and scaled. With a maximum of 0.1 and a time scale of 0.5, a frame
  // of 0.3 s adds 0.3 to unscaled time but 0.05 to game time.
  const float clamped = std::min(frameDt, Time::_maximumDeltaTime);
  Time::_deltaTime = clamped * Time::_timeScale;
  Time::_time += Time::_deltaTime;

  RunSystems(Phase::Events);
  // Comes before the fixed steps, so a behaviour queued by now gets its Start ahead of its first
  // FixedUpdate.
  RunStarts();

  _fixedAccumulator += Time::_deltaTime;
  _lastFixedSteps = 0;
  const double fixed = Time::_fixedDeltaTime;
  // With a step of 0.02, an accumulated 0.05 runs two steps and carries 0.01 to the next frame.
  // The small tolerance lets a sum that rounding left just short still count as a full step; the
  // subtraction can then dip below zero, hence the clamp.
  while (_fixedAccumulator + 1e-7 >= fixed) {
    _fixedAccumulator -= fixed;
    if (_fixedAccumulator < 0) _fixedAccumulator = 0;
    Time::_fixedTime += fixed;
    RunFixedStep();
    ++_lastFixedSteps;
  }

  ForEachLive(kHookUpdate, [](MonoBehaviour* b) { b->Update(); });
  RunSystems(Phase::AfterUpdate);
  RunRoutines();
  RunSystems(Phase::Tweens);
  ForEachLive(kHookLate, [](MonoBehaviour* b) { b->LateUpdate(); });
  RunSystems(Phase::AfterLateUpdate);
  // Destroying disables behaviours, which leaves gaps in the live list, so compaction has to
  // follow it.
  ProcessDestroys();
  CompactLive();
  RunSystems(Phase::Render);
}

void Engine::RunStarts() {
  // Starts may enable more behaviours; those start in this same pass.
  while (!_pendingStart.empty()) {
    _startBatch.swap(_pendingStart);
    _pendingStart.clear();
    for (auto& r : _startBatch) {
      auto* b = static_cast<MonoBehaviour*>(r.GetObject());
      // A behaviour switched off and on before its Start is queued twice, and the started flag
      // drops the second entry. One that is disabled now is dropped as well; its next EngineEnable
      // queues it again.
      if (!b || b->_started || !b->isActiveAndEnabled()) continue;
      // Set before the call, so that a behaviour that disables and enables itself inside Start
      // goes to the live list and not back into this queue.
      b->_started = true;
      b->Start();
      if (b->isActiveAndEnabled() && b->_liveIndex < 0) AddLive(b);
    }
    _startBatch.clear();
  }
}

void Engine::RunFixedStep() {
  Time::_inFixedStep = true;
  ForEachLive(kHookFixed, [](MonoBehaviour* b) { b->FixedUpdate(); });
  RunSystems(Phase::FixedAfterUpdate);
  RunSystems(Phase::Physics);
  RunSystems(Phase::PhysicsEvents);
  Time::_inFixedStep = false;
}

void Engine::AddLive(MonoBehaviour* b) {
  if (b->_liveIndex >= 0) return;
  b->_liveIndex = static_cast<int32_t>(_live.size());
  _live.push_back(b);
  // A class that is not registered itself reports its registered base's type: it
  // may override anything, so it gets every hook.
  const TypeInfo& type = b->GetType();
  _liveHooks.push_back(type.cppType && *type.cppType == typeid(*b) ? type.frameHooks : uint8_t{kHookAll});
}


void Engine::RemoveLive(MonoBehaviour* b) {
  if (b->_liveIndex < 0) return;
  // Blanked, not erased, because a hook may remove behaviours while the list is being walked, and
  // the stored indices of the others must still fit.
  _live[static_cast<size_t>(b->_liveIndex)] = nullptr;
  _liveHooks[static_cast<size_t>(b->_liveIndex)] = 0;
  b->_liveIndex = -1;
  ++_liveHoles;
}

void Engine::QueueStart(MonoBehaviour* b) { _pendingStart.push_back(RefBase(b)); }

void Engine::CompactLive() {
  if (_liveHoles == 0) return;
  size_t w = 0;
  // Closes the gaps in place and keeps the order: A, null, C becomes A, C, and C's index changes
  // from 2 to 1. The hook masks move along, as both vectors share their indices.
  for (size_t r = 0; r < _live.size(); ++r) {
    if (MonoBehaviour* b = _live[r]) {
      b->_liveIndex = static_cast<int32_t>(w);
      _liveHooks[w] = _liveHooks[r];
      _live[w++] = b;
    }
  }
  _live.resize(w);
  _liveHooks.resize(w);
  _liveHoles = 0;
}

// ---------------------------------------------------------------------------
// Routines

RoutineHandle Engine::StartRoutine(MonoBehaviour* owner, float delay, std::function<void()> action, bool unscaled) {
  uint32_t index;
  if (!_routineFree.empty()) {
    index = _routineFree.back();
    _routineFree.pop_back();
  } else {
    index = static_cast<uint32_t>(_routines.size());
    _routines.emplace_back();
  }
  Routine& r = _routines[index];
  r.owner = owner;
  r.delay = delay;
  r.unscaled = unscaled;
  r.start = unscaled ? Time::_unscaledTime : Time::_time;
  r.startFrame = Time::_frameCount;
  r.action = std::move(action);
  // Handles from the slot's earlier use stop matching here. Zero marks an empty handle, so a
  // counter that wraps goes on to 1.
  r.generation = r.generation + 1 == 0 ? 1 : r.generation + 1;
  r.active = true;
  _routineOrder.push_back(index);
  ++owner->_routineCount;
  return {index, r.generation};
}

void Engine::StopRoutine(MonoBehaviour* owner, RoutineHandle h) {
  if (!h || h.index >= _routines.size()) return;
  Routine& r = _routines[h.index];
  if (!r.active || r.generation != h.generation || r.owner != owner) return;
  r.active = false;
  r.action = nullptr;
  --owner->_routineCount;
  // The slot is not freed yet: _routineOrder still lists it, and reuse now would list it twice.
  // RunRoutines frees it.
  _routineHoles = true;
}

void Engine::StopAllRoutines(MonoBehaviour* owner) {
  if (owner->_routineCount == 0) return;
  for (uint32_t idx : _routineOrder) {
    Routine& r = _routines[idx];
    if (r.active && r.owner == owner) {
      r.active = false;
      r.action = nullptr;
      _routineHoles = true;
    }
  }
  owner->_routineCount = 0;
}

bool Engine::IsRoutineRunning(RoutineHandle h) const {
  if (!h || h.index >= _routines.size()) return false;
  const Routine& r = _routines[h.index];
  return r.active && r.generation == h.generation;
}

void Engine::RunRoutines() {
  // The count is taken once, so routines started by the actions below are left for a later frame.
  const size_t n = _routineOrder.size();
  for (size_t i = 0; i < n; ++i) {
    Routine& r = _routines[_routineOrder[i]];
    // The frame check makes even a routine with delay 0 wait for a frame after the one that
    // started it.
    if (!r.active || r.startFrame >= Time::_frameCount) continue;
    const double now = r.unscaled ? Time::_unscaledTime : Time::_time;
    if (now - r.start + 1e-9 < r.delay) continue;
    // Ended before its action runs, so IsRoutineRunning is already false inside it and a
    // StopAllRoutines call there does not count it again.
    r.active = false;
    _routineHoles = true;
    --r.owner->_routineCount;
    // Move out first: the action may start routines (growing the pool) or stop this one.
    std::function<void()> action = std::move(r.action);
    r.action = nullptr;
    if (action) action();
  }
  if (_routineHoles) {
    // Keeps active routines in start order and frees the other slots: with 7 ended, 4, 7, 9
    // becomes 4, 9 and slot 7 can be reused.
    size_t w = 0;
    for (size_t i = 0; i < _routineOrder.size(); ++i) {
      const uint32_t idx = _routineOrder[i];
      if (_routines[idx].active) _routineOrder[w++] = idx;
      else _routineFree.push_back(idx);
    }
    _routineOrder.resize(w);
    _routineHoles = false;
  }
}

// ---------------------------------------------------------------------------
// Destruction

void Engine::QueueDestroy(Object* o, float delay) {
  if (delay > 0) {
    // The target is not marked until it is due. The delay counts in game time, so a pause or a
    // slower time scale puts it off.
    _delayedDestroys.push_back({RefBase(o), Time::_time + delay});
    return;
  }
  if (auto* go = dynamic_cast<GameObject*>(o)) {
    if (go->_destroyMarked) return;
    go->MarkDestroyedRecursive();
  } else if (auto* c = dynamic_cast<Component*>(o)) {
    if (c->_destroyMarked) return;
    if (dynamic_cast<Transform*>(c)) {
      Debug::LogError("[Engine] a Transform cannot be destroyed on its own");
      return;
    }
    c->_destroyMarked = true;
  }
  _destroyQueue.push_back(RefBase(o));
}

void Engine::ProcessDestroys() {
  if (!_delayedDestroys.empty()) {
    for (size_t i = 0; i < _delayedDestroys.size();) {
      if (_delayedDestroys[i].due <= Time::_time) {
        Object* o = _delayedDestroys[i].target.GetObject();
        // Erasing moves the next entry to index i, so i advances only when nothing was removed.
        _delayedDestroys.erase(_delayedDestroys.begin() + static_cast<long>(i));
        if (o) QueueDestroy(o, 0);
      } else {
        ++i;
      }
    }
  }
  // OnDestroy hooks may destroy more; those go in this same pass.
  while (!_destroyQueue.empty()) {
    _destroyBatch.swap(_destroyQueue);
    _destroyQueue.clear();
    for (auto& r : _destroyBatch)
      if (Object* o = r.GetObject()) DestroyNow(o);
    _destroyBatch.clear();
  }
}

void Engine::DestroyNow(Object* o) {
  if (auto* go = dynamic_cast<GameObject*>(o)) {
    go->MarkDestroyedRecursive();
    // The hooks run while the object is still attached to its parent or scene; only then is
    // ownership taken out and the object freed.
    go->RunDestroyHooks();
    std::unique_ptr<GameObject> owned;
    if (GameObject* p = go->parentObject()) owned = p->DetachChild(go);
    else if (go->scene()) owned = go->scene()->DetachRoot(go);
    if (!owned) {
      Debug::LogError("[Engine] cannot destroy " + go->name + ": it is a template or not owned by a scene");
      return;
    }
    owned.reset();
    return;
  }
  if (auto* c = dynamic_cast<Component*>(o)) {
    if (dynamic_cast<Transform*>(c)) return;
    GameObject* go = c->gameObject();
    if (c->_enabledCalled) {
      // Cleared first, so isActiveAndEnabled is already false when OnDisable runs.
      c->_enabledCalled = false;
      c->EngineDisable();
    }
    if (auto* mb = dynamic_cast<MonoBehaviour*>(c)) mb->StopAllRoutines();
    if (c->_awoken && go && go->isLive()) c->OnDestroy();
    if (go) {
      GameObject::NoteTreeChange(go);
      auto& v = go->_components;
      for (auto it = v.begin(); it != v.end(); ++it)
        if (it->get() == c) {
          // The list owns the component, so c must not be used after this.
          v.erase(it);
          break;
        }
    }
    return;
  }
  delete o;  // a plain asset made at run time
}

void Engine::LoadScene(std::string_view name, const std::function<void(Scene&)>& populate) {
  // A separate list of roots, because destroying them takes them out of the scene's own list.
  // Objects in the persistent scene are not touched.
  std::vector<GameObject*> roots;
  for (auto& r : _scene->roots()) roots.push_back(r.get());
  for (GameObject* g : roots) QueueDestroy(g, 0);
  ProcessDestroys();
  CompactLive();
  _scene->name = std::string(name);
  if (populate) populate(*_scene);
}

void Engine::Shutdown() {
  if (_shutDown) return;
  // The hooks below may call Engine::Find or Get and must reach this engine, even if another was
  // stepped last.
  _current = this;
  _quitting = true;
  std::vector<MonoBehaviour*> all;
  for (Scene* s : {_scene.get(), _persistent.get()}) s->FindObjectsOfType(all, false);
  for (MonoBehaviour* b : all) b->OnApplicationQuit();
  for (Scene* s : {_scene.get(), _persistent.get()}) {
    std::vector<GameObject*> roots;
    for (auto& r : s->roots()) roots.push_back(r.get());
    for (GameObject* g : roots) DestroyNow(g);
  }
  _delayedDestroys.clear();
  _destroyQueue.clear();
  CompactLive();
  _shutDown = true;
}

}  // namespace engine
