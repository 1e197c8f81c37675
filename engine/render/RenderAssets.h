// The render assets' readers from bytes, as the resource loaders use them after a
// bounded read of the file (and the fuzz targets feed them directly).
#pragma once
#include <memory>
#include <string_view>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

// A ".mat" material: JSON over the material's declared fields; null after one log line.
std::unique_ptr<Material> ParseMaterialFile(std::string_view text, std::string_view what);
// A ".mesh" procedural mesh: {"primitive": "RoundedBox", "size": [1, 1, 1], "radius": 0.12,
// "segments": 3}; null after one log line naming the field when a value is out of range.
std::unique_ptr<Mesh> ParseMeshFile(std::string_view text, std::string_view what);

}  // namespace engine
