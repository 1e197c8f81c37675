// Project-wide settings: tags, the 32 layers and their collision matrix, gravity,
// the fixed step and the reference screen. Filled from assets/ProjectSettings.json by
// engine/resources at start-up; defaults here match a fresh project.
#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct ProjectSettings {
  std::vector<std::string> tags{"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"};
  std::array<std::string, 32> layers{"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
  // collides[a] bit b: layers a and b collide.
  std::array<uint32_t, 32> collides;
  Vector3 gravity{0, -9.81f, 0};            // metres per second squared
  float fixedDeltaTime = 0.02f;             // seconds per physics step
  Vector2 referenceResolution{1248, 2688};  // pixels of the screen the UI is laid out for

  ProjectSettings() { collides.fill(0xFFFFFFFFu); }
  static ProjectSettings& Get();
};

class LayerMask {
 public:
  // -1 for a name that is not a layer.
  static int NameToLayer(std::string_view name);
  static std::string LayerToName(int layer);
  static uint32_t GetMask(std::initializer_list<std::string_view> names);
  static constexpr uint32_t Everything = 0xFFFFFFFFu;
};

}  // namespace engine
