// Loaders for the render assets under Resources: ".mat" materials and ".mesh"
// procedural meshes (JSON over declared fields), glTF models as meshes,
// ".png"/".jpg" textures.
//   Materials/Road.mat:  {"color": [0.4, 0.44, 0.55, 1], "smoothness": 0.1}
//   Meshes/Rounded.mesh: {"primitive": "RoundedBox", "size": [1, 1, 1], "radius": 0.12}
#include <memory>

#include "engine/core/Log.h"
#include "engine/render/GltfMesh.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Json.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {

struct MeshDesc {
  PrimitiveType primitive = PrimitiveType::Cube;
  Vector3 size{0, 0, 0};  // zero: the primitive's usual size
  float radius = 0.1f;
  int segments = 3;
  static void DeclareFields(FieldBuilder<MeshDesc>& f) {
    f.Field("primitive", &MeshDesc::primitive)
        .Field("size", &MeshDesc::size)
        .Field("radius", &MeshDesc::radius)
        .Field("segments", &MeshDesc::segments);
  }
};

std::string NameOf(std::string_view path) { return std::string(path.substr(path.find_last_of('/') + 1)); }

bool ReadJson(const std::string& full, Json& j) {
  std::string text;
  if (!ReadTextFile(full, text)) {
    Debug::LogError("[Render] " + full + ": cannot read the file");
    return false;
  }
  return ParseJson(text, j, full);
}

template <class F>
bool Guarded(const std::string& full, F&& fill) {
  try {
    fill();
    return true;
  } catch (const JsonLoadError& e) {
    Debug::LogError("[Render] " + full + " at " + (e.pointer.empty() ? std::string("/") : e.pointer) + ": " + e.what());
  } catch (const std::exception& e) {
    Debug::LogError("[Render] " + full + ": " + e.what());
  }
  return false;
}

std::unique_ptr<Object> LoadMaterial(const std::string& full, std::string_view path) {
  Json j;
  if (!ReadJson(full, j)) return nullptr;
  auto m = std::make_unique<Material>();
  m->name = NameOf(path);
  const RefResolver refs = [](std::string_view ref, const TypeInfo& type, const std::string& ptr) -> const Object* {
    const Object* o = Resources::Load(ref, type);
    if (!o) throw JsonLoadError(ptr, "no " + type.name + " at \"" + std::string(ref) + "\"");
    return o;
  };
  if (!Guarded(full, [&] { ReadObjectFields(Material::StaticType(), *m, j, "", refs); })) return nullptr;
  return m;
}

std::unique_ptr<Object> LoadMesh(const std::string& full, std::string_view path) {
  if (!full.ends_with(".mesh")) {
    auto m = std::make_unique<Mesh>();
    m->name = NameOf(path);
    std::string error;
    if (!LoadGltfMesh(full, *m, error)) {
      Debug::LogError("[Render] " + full + ": " + error);
      return nullptr;
    }
    return m;
  }
  Json j;
  if (!ReadJson(full, j)) return nullptr;
  MeshDesc d;
  if (!Guarded(full, [&] { ReadFieldValue(*FieldTypeOf<MeshDesc>(), j, &d, "", nullptr); })) return nullptr;
  auto m = std::make_unique<Mesh>();
  m->name = NameOf(path);
  Vector3 size = d.size;
  if (size == Vector3(0)) {
    const Mesh* plain = Mesh::Builtin(d.primitive);
    size = plain->bounds().size();
    if (d.primitive == PrimitiveType::Plane) size.y = 0;
    if (d.primitive == PrimitiveType::Quad) size.z = 0;
  }
  if (d.segments < 1 || d.segments > 32) {
    Debug::LogError("[Render] " + full + " at /segments: expected 1 to 32");
    return nullptr;
  }
  BuildPrimitive(*m, d.primitive, size, d.radius, d.segments);
  return m;
}

std::unique_ptr<Object> LoadTexture(const std::string& full, std::string_view path) {
  std::string bytes;
  if (!ReadTextFile(full, bytes)) {
    Debug::LogError("[Render] " + full + ": cannot read the file");
    return nullptr;
  }
  auto t = std::make_unique<Texture2D>();
  t->name = NameOf(path);
  if (!t->LoadImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) {
    Debug::LogError("[Render] " + full + ": not a PNG or JPEG image");
    return nullptr;
  }
  return t;
}

const bool g_registered = [] {
  Resources::RegisterLoader(Material::StaticType(), {".mat"}, &LoadMaterial);
  Resources::RegisterLoader(Mesh::StaticType(), {".mesh", ".glb", ".gltf"}, &LoadMesh);
  Resources::RegisterLoader(Texture2D::StaticType(), {".png", ".jpg"}, &LoadTexture);
  return true;
}();

}  // namespace
}  // namespace engine
