// Loading a scene by name: the name is checked, the file is built dormant by the
// template loader, and only a whole, sound scene replaces the active one.
#include "engine/resources/SceneManager.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TemplateLoader.h"

namespace engine {

bool SceneManager::LoadScene(std::string_view name) {
  Engine* e = Engine::Find();
  if (!e) return false;
  if (!Resources::IsSafePath(name)) {
    Debug::LogError("[Resources] refused scene name \"" + std::string(name) + "\"");
    return false;
  }
  const std::string full = Resources::AssetsRoot() + "/Scenes/" + std::string(name) + ".json";
  std::vector<std::unique_ptr<GameObject>> roots;
  std::string sceneName;
  if (!TemplateLoader::LoadSceneFile(full, roots, sceneName)) return false;
  e->LoadScene(sceneName, [&](Scene& scene) {
    // Every root is in the scene before any of them wakes, so Awake may look others up.
    std::vector<GameObject*> raw;
    for (auto& r : roots) raw.push_back(scene.AdoptDormant(std::move(r)));
    for (GameObject* g : raw) scene.Activate(g);
  });
  return true;
}

}  // namespace engine
