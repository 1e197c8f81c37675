// Models: any bytes as a ".glb" (when they begin as one) or a ".gltf"; files the
// model names are never read here.
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "engine/render/GltfMesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  phonerun_fuzz::SetUpEngine();
  const bool binary = size >= 4 && std::memcmp(data, "glTF", 4) == 0;
  engine::Mesh mesh;
  std::string error;
  if (engine::LoadGltfMeshFromMemory(phonerun_fuzz::AsText(data, size), binary, mesh, error)) {
    for (uint32_t i : mesh.indices)
      if (i >= mesh.vertices.size()) std::abort();
  }
  return 0;
}
