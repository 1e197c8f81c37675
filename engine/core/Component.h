// Component: what a GameObject is made of. The engine calls the lifecycle hooks
// (Awake once when first active, OnEnable/OnDisable as the component becomes
// effectively enabled, OnDestroy when destroyed) on components of live objects
// only; components of dormant templates never hear anything.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Reflect.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
  PR_OBJECT(Component, Object)
  Component() = default;
  ~Component() override = default;

  GameObject* gameObject() const { return _gameObject; }
  Transform* transform() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view t) const;
  // Live, its object active in the hierarchy and (for behaviours) enabled.
  bool isActiveAndEnabled() const { return _enabledCalled; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;

  // Whether the component is switched on by itself (a behaviour's `enabled`).
  virtual bool IsSelfEnabled() const { return true; }

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Engine-internal enable/disable steps around the user hooks (lists, systems).
  virtual void EngineEnable() { OnEnable(); }
  virtual void EngineDisable() { OnDisable(); }

 private:
  friend class GameObject;
  friend class Engine;
  friend class Scene;
  friend struct Cloner;
  GameObject* _gameObject = nullptr;
  bool _awoken = false;
  bool _enabledCalled = false;
  bool _destroyMarked = false;
};

}  // namespace engine
