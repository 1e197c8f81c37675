// glTF models (".gltf", ".glb") as meshes: every primitive of every mesh in the
// default scene, with its node's transform, one sub-mesh (material slot) each.
// glTF is right-handed; the engine's world is left-handed, so x is mirrored and the
// triangles rewound, as model importers do. Materials are authored separately.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/render/Mesh.h"

namespace engine {

// False, with `error` set, when the file is not a usable model (or glTF support is
// not built in).
bool LoadGltfMesh(const std::string& fullPath, Mesh& out, std::string& error);
// The same from a model's bytes (".glb" when `binary`); the buffers a ".gltf" names are
// read from `folder` only (none when it is empty).
bool LoadGltfMeshFromMemory(std::string_view bytes, bool binary, Mesh& out, std::string& error,
                            const std::string& folder = "");

constexpr size_t kMaxModelBytes = 32u << 20;      // of a model file and of each buffer it names
constexpr size_t kMaxModelVertices = 1u << 20;    // of one model
constexpr size_t kMaxModelIndices = 3u << 21;     // of one model

}  // namespace engine
