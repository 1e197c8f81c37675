/*
 * Holds the root objects and moves their ownership in and out. Adoption links a dormant tree to
 * the scene and then wakes it, while AddRoot and DetachRoot only edit the list for reparenting and
 * leave active state to the caller.
 */
#include "engine/core/Scene.h"

#include <algorithm>

namespace engine {

Scene::~Scene() { _roots.clear(); }

GameObject* Scene::Adopt(std::unique_ptr<GameObject> root) {
  GameObject* raw = AdoptDormant(std::move(root));
  if (raw) Activate(raw);
  return raw;
}

GameObject* Scene::AdoptDormant(std::unique_ptr<GameObject> root) {
  if (!root) return nullptr;
  GameObject* raw = root.get();
  raw->transform()->_parent = nullptr;
  // Not yet awake: the first refresh below brings every active part to life.
  raw->_activeInHierarchy = false;
  for (auto& ch : raw->_children) ch->RefreshActive(false);
  raw->SetLive(this);
  _roots.push_back(std::move(root));
  return raw;
}

void Scene::Activate(GameObject* root) { root->RefreshActive(true); }

void Scene::AddRoot(std::unique_ptr<GameObject> root, int index) {
  root->SetLive(this);
  // A negative or past-the-end index appends: with 3 roots, -1 and 3 both put the new one last.
  if (index < 0 || index >= static_cast<int>(_roots.size())) _roots.push_back(std::move(root));
  else _roots.insert(_roots.begin() + index, std::move(root));
}

// Hands ownership to the caller, so dropping the result destroys the tree. Gives null when `go` is
// not a root here.
std::unique_ptr<GameObject> Scene::DetachRoot(GameObject* go) {
  auto it = std::find_if(_roots.begin(), _roots.end(), [&](const auto& p) { return p.get() == go; });
  if (it == _roots.end()) return nullptr;
  auto owned = std::move(*it);
  _roots.erase(it);
  return owned;
}

int Scene::RootIndex(const GameObject* go) const {
  for (size_t i = 0; i < _roots.size(); ++i)
    if (_roots[i].get() == go) return static_cast<int>(i);
  return -1;
}

}  // namespace engine
