/*
 * Holds the one settings instance, built on first use, and answers layer name, index and mask
 * queries by searching its layer table.
 */
#include "engine/core/ProjectSettings.h"

namespace engine {

ProjectSettings& ProjectSettings::Get() {
  static ProjectSettings s;
  return s;
}

int LayerMask::NameToLayer(std::string_view name) {
  const auto& l = ProjectSettings::Get().layers;
  for (int i = 0; i < 32; ++i)
    if (!l[static_cast<size_t>(i)].empty() && l[static_cast<size_t>(i)] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= 32) return {};
  return ProjectSettings::Get().layers[static_cast<size_t>(layer)];
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t m = 0;
  for (auto n : names) {
    const int l = NameToLayer(n);
    // An unknown name adds no bit; with the default layers, "Default" (0) and "UI" (5) give 0x21.
    if (l >= 0) m |= 1u << l;
  }
  return m;
}

}  // namespace engine
