#include "engine/core/Scene.h"

#include <algorithm>

namespace engine {

Scene::~Scene() { _roots.clear(); }

GameObject* Scene::Adopt(std::unique_ptr<GameObject> root) {
  if (!root) return nullptr;
  GameObject* raw = root.get();
  raw->transform()->_parent = nullptr;
  raw->_activeInHierarchy = false;
  raw->SetLive(this);
  _roots.push_back(std::move(root));
  raw->RefreshActive(true);
  return raw;
}

void Scene::AddRoot(std::unique_ptr<GameObject> root, int index) {
  root->SetLive(this);
  if (index < 0 || index >= static_cast<int>(_roots.size())) _roots.push_back(std::move(root));
  else _roots.insert(_roots.begin() + index, std::move(root));
}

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
