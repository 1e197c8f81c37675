// GameObject: a named node of a scene (or of a dormant template) that owns its
// Transform, its components and its children. Live objects belong to a Scene of the
// running Engine and hear lifecycle hooks; dormant ones (templates) never do.
#pragma once
#include <memory>
#include <type_traits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

namespace detail {
// Components are found by the engine's own type ids: a class that declares itself
// (PR_OBJECT) is matched by walking its TypeInfo chain, a few pointer compares, and
// reached by a static_cast. A class that does not declare itself, or an interface
// that is no component, falls back to the language's cast.
template <class T>
concept FoundByTypeId = std::is_base_of_v<Component, T> && requires { typename T::PrSelf_; } &&
                        std::is_same_v<typename T::PrSelf_, T> && requires(Component* c) { static_cast<T*>(c); };

template <class T>
T* ComponentAs(Component* c) {
  if constexpr (FoundByTypeId<T>) return c->GetType().IsA(T::StaticType()) ? static_cast<T*>(c) : nullptr;
  else return dynamic_cast<T*>(c);
}
}  // namespace detail

class GameObject final : public Object {
  PR_OBJECT(GameObject, Object)
  GameObject();
  ~GameObject() override;

  // A new live object at the root of the active scene (or under `parent`).
  static GameObject* Create(std::string_view name = "GameObject", Transform* parent = nullptr);
  // A new dormant object, owned by the caller (templates, tools, tests).
  static std::unique_ptr<GameObject> CreateDormant(std::string_view name = "GameObject");
  // First live object with this name, searching every scene depth-first.
  static GameObject* Find(std::string_view name);

  Transform* transform() const { return _transform; }
  std::string tag = "Untagged";
  // The object's layer (0-31). Physics sees a change before its next step or query;
  // a layer outside the range is logged and ignored.
  int layer() const { return _layer; }
  void SetLayer(int layer);
  // Counts layer changes of every object, so that physics rechecks layers only when
  // one has changed.
  static uint64_t layerChanges() { return _layerChanges; }
  // Counts the moves of existing objects under another parent (SetParent, a root
  // adopted as a child), so that what depends on an object's ancestry (a canvas's
  // root status) is worked out again only after one.
  static uint64_t parentChanges() { return _parentChanges; }
  // Counts what changes which objects and components take part: an object switched
  // on or off, a behaviour enabled or disabled, a component added.
  static uint64_t structureChanges() { return _structureChanges; }
  // Told of each such change with the object it touched (for a move, the object at its
  // old place and again at its new one; for a child destroyed, its parent), so a
  // service can tell which of its trees changed. One listener (the UI's); null: none.
  using TreeListener = void (*)(const GameObject*);
  static void SetTreeListener(TreeListener l) { _treeListener = l; }
  static void NoteTreeChange(const GameObject* go) {
    if (_treeListener) _treeListener(go);
  }

  bool activeSelf() const { return _activeSelf; }
  bool activeInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool value);
  bool CompareTag(std::string_view t) const { return tag == t; }
  Scene* scene() const { return _scene; }
  bool isLive() const { return _scene != nullptr; }
  bool isDestroyed() const { return _destroyMarked; }

  template <class T>
  T* AddComponent() {
    return static_cast<T*>(AddComponent(T::StaticType()));
  }
  Component* AddComponent(const TypeInfo& type);
  // Adopts a component made elsewhere (the template loader builds them before attaching).
  Component* AddComponent(std::unique_ptr<Component> c);

  Component* GetComponent(const TypeInfo& type) const;
  template <class T>
  T* GetComponent() const {
    for (const auto& c : _components)
      if (auto* t = detail::ComponentAs<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : _components)
      if (auto* t = detail::ComponentAs<T>(c.get())) out.push_back(t);
  }
  // Self first, then descendants depth-first; inactive objects skipped unless asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (const auto& ch : _children)
      if (auto* t = ch->template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !_activeInHierarchy) return;
    GetComponents(out);
    for (const auto& ch : _children) ch->GetComponentsInChildren(out, includeInactive);
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> v;
    GetComponentsInChildren(v, includeInactive);
    return v;
  }
  // Self first, then each parent up to the root.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const GameObject* g = this; g; g = g->parentObject()) {
      if (!includeInactive && !g->_activeInHierarchy) continue;
      if (auto* t = g->GetComponent<T>()) return t;
    }
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return _components; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return _children; }
  GameObject* parentObject() const;
  // Appends `child` (a root owned by the caller) as the last child; a live parent
  // brings it to life.
  GameObject* AdoptChild(std::unique_ptr<GameObject> child);

 private:
  friend class Transform;
  friend class Scene;
  friend class Engine;
  friend class Object;
  friend struct Cloner;
  friend class Behaviour;

  void RefreshActive(bool parentActive);
  void RefreshComponent(Component* c);
  void SetLive(Scene* scene);
  std::unique_ptr<GameObject> DetachChild(GameObject* child);
  void MarkDestroyedRecursive();
  void RunDestroyHooks();

  Transform* _transform = nullptr;
  int _layer = 0;
  static inline uint64_t _layerChanges = 0;
  static inline uint64_t _parentChanges = 0;
  static inline uint64_t _structureChanges = 0;
  static inline TreeListener _treeListener = nullptr;
  std::vector<std::unique_ptr<Component>> _components;
  std::vector<std::unique_ptr<GameObject>> _children;
  Scene* _scene = nullptr;
  bool _activeSelf = true;
  bool _activeInHierarchy = true;
  bool _destroyMarked = false;
};

template <class T>
T* Component::GetComponent() const {
  return _gameObject ? _gameObject->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return _gameObject ? _gameObject->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return _gameObject ? _gameObject->GetComponentInParent<T>(includeInactive) : nullptr;
}
template <class T>
void Component::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (_gameObject) _gameObject->GetComponentsInChildren(out, includeInactive);
}

// Clones: a live copy in the active scene (Awake/OnEnable run), references that point
// inside the original tree remapped to the copy, others kept.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
// The same, placed at a world `position` in metres with a world `rotation`.
GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
template <class T>
  requires std::is_base_of_v<Component, T>
T* Instantiate(const T* originalComponent, Transform* parent = nullptr) {
  if (!originalComponent) return nullptr;
  GameObject* go = Instantiate(originalComponent->gameObject(), parent, false);
  return go ? go->template GetComponent<T>() : nullptr;
}
// A dormant copy (nested templates are built this way).
std::unique_ptr<GameObject> CloneDormant(const GameObject* original);
// Keeps a live root object across scene loads.
void DontDestroyOnLoad(GameObject* go);

}  // namespace engine
