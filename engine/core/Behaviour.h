// Behaviour (a component that can be switched off) and MonoBehaviour, the scripted
// behaviour the game derives from: Start, FixedUpdate, Update, LateUpdate, the
// physics callbacks, application hooks and timed routines.
#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/Component.h"

namespace engine {

class Collider;   // engine/physics
struct Collision;  // engine/physics

class Behaviour : public Component {
  PR_OBJECT(Behaviour, Component)
  bool enabled() const { return _enabled; }
  void SetEnabled(bool v);
  bool IsSelfEnabled() const override { return _enabled; }

  static void DeclareFields(FieldBuilder<Behaviour>& f) { f.Field("enabled", &Behaviour::_enabled); }

 private:
  bool _enabled = true;
};

// Handle of a timed routine; stays valid (and harmless) after the routine ends.
struct RoutineHandle {
  uint32_t index = 0;
  uint32_t generation = 0;
  explicit operator bool() const { return generation != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

class MonoBehaviour : public Behaviour {
  PR_OBJECT(MonoBehaviour, Behaviour)
  ~MonoBehaviour() override;

  // Calls `action` once after `delay` seconds (game time, or real time when
  // `unscaled`); never inside this call, even with delay 0. Owned by this
  // behaviour: stopped when its object is deactivated or destroyed.
  RoutineHandle StartRoutine(float delay, std::function<void()> action, bool unscaled = false);
  void StopRoutine(RoutineHandle h);
  void StopAllRoutines();
  bool IsRoutineRunning(RoutineHandle h) const;

  bool started() const { return _started; }

 protected:
  friend class Engine;
  friend class GameObject;
  virtual void Start() {}
  // The frame hooks, empty here. Which of them a class overrides is read from its
  // type when it goes live, so a behaviour without an Update is never called for one;
  // an override may call its base freely.
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnApplicationQuit() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}

 public:
  // Physics callbacks, delivered once per fixed step by engine/physics.
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  virtual void OnTriggerStay(Collider* /*other*/) {}
  virtual void OnTriggerExit(Collider* /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}

 protected:
  void EngineEnable() override;
  void EngineDisable() override;

 private:
  bool _started = false;
  int32_t _liveIndex = -1;
  uint32_t _routineCount = 0;
};

}  // namespace engine
