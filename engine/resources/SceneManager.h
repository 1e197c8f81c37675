// SceneManager: replaces the active scene by one built from assets/Scenes/<name>.json
// (the game scene at start-up, test scenes in tests and tools). The scene file is read
// by TemplateLoader; objects kept across loads stay.
#pragma once
#include <string_view>

namespace engine {

class SceneManager {
 public:
  // Destroys the active scene's objects (not those kept across loads) and builds
  // assets/Scenes/<name>.json in their place. False, with one log line, when the
  // file is missing or broken (the old scene is kept then).
  static bool LoadScene(std::string_view name);
};

}  // namespace engine
