// Builds dormant object trees from template and scene files. Object entries:
//   { "name": "Gate", "tag": "Untagged", "layer": "Obstacle", "active": true,
//     "position": [0, 0, 5], "rotation": [0, 90, 0], "scale": [1, 1, 1] (or 2),
//     "components": [ { "type": "BoxCollider", "size": [1, 2, 1] }, ... ],
//     "children": [ { ... }, { "template": "Fx/Smoke", "name": "Smoke", "position": [...],
//                   "components": [ { "type": "ParticleSystem", "loop": false } ] } ] }
// A child with "template" is a copy of that template; its "components" entries set
// fields of the copy's root components of that type (or add the component).
// References inside a template are "#Child/Grandchild" (from the template root;
// "#" is the root itself); in a scene the first name is a root object's.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class TemplateLoader {
 public:
  // A template file; none (and one log line) when anything in it is wrong.
  static std::unique_ptr<GameObject> LoadFile(const std::string& fullPath, std::string_view defaultName);
  static std::unique_ptr<GameObject> LoadText(std::string_view text, std::string_view what, std::string_view defaultName);
  // A scene file: { "name": "Game", "objects": [ ... ] }.
  static bool LoadSceneFile(const std::string& fullPath, std::vector<std::unique_ptr<GameObject>>& roots,
                            std::string& sceneName);
  static bool LoadSceneText(std::string_view text, std::string_view what, std::vector<std::unique_ptr<GameObject>>& roots,
                            std::string& sceneName);
};

}  // namespace engine
