// glTF models (".gltf", ".glb") as meshes: every primitive of every mesh in the
// default scene, with its node's transform, one sub-mesh (material slot) each.
// glTF is right-handed; the engine's world is left-handed, so x is mirrored and the
// triangles rewound, as model importers do. Materials are authored separately.
#pragma once
#include <string>

#include "engine/render/Mesh.h"

namespace engine {

// False, with `error` set, when the file is not a usable model (or glTF support is
// not built in).
bool LoadGltfMesh(const std::string& fullPath, Mesh& out, std::string& error);

}  // namespace engine
