// Scene: owns its root objects (each root owns its subtree). The Engine has the
// active scene and a persistent one for objects kept across scene loads.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class Scene {
 public:
  explicit Scene(std::string name = "Scene") : name(std::move(name)) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  std::string name;

  const std::vector<std::unique_ptr<GameObject>>& roots() const { return _roots; }
  // Takes a dormant tree in and brings it to life (Awake/OnEnable).
  GameObject* Adopt(std::unique_ptr<GameObject> root);
  // The two halves of Adopt, for loaders that add several roots before any wakes.
  GameObject* AdoptDormant(std::unique_ptr<GameObject> root);
  void Activate(GameObject* root);

  template <class T>
  void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
    for (const auto& r : _roots) r->GetComponentsInChildren(out, includeInactive);
  }

 private:
  friend class GameObject;
  friend class Transform;
  friend class Engine;
  friend struct Cloner;
  void AddRoot(std::unique_ptr<GameObject> root, int index = -1);
  std::unique_ptr<GameObject> DetachRoot(GameObject* go);
  int RootIndex(const GameObject* go) const;
  std::vector<std::unique_ptr<GameObject>> _roots;
};

}  // namespace engine
