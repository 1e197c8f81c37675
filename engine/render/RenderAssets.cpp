// Loaders for the render assets under Resources: ".mat" materials and ".mesh"
// procedural meshes (JSON over declared fields), glTF models as meshes,
// ".png" textures.
//   Materials/Road.mat:  {"color": [0.4, 0.44, 0.55, 1], "smoothness": 0.1}
//   Meshes/Rounded.mesh: {"primitive": "RoundedBox", "size": [1, 1, 1], "radius": 0.12}
#include <memory>

#include "engine/core/Log.h"
#include "engine/render/GltfMesh.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Json.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {

// The JSON form of a ".mesh" file, filled by ParseMeshFile and dropped once the mesh is built. The
// initialisers stand for what the file leaves out, so Rounded.mesh, which names no segments, is
// built with 3.
struct MeshDesc {
  PrimitiveType primitive = PrimitiveType::Cube;
  Vector3 size{0, 0, 0};  // zero: the primitive's usual size
  float radius = 0.1f;
  int segments = 3;
  // These strings are the keys of the file format. The range messages in ParseMeshFile spell the
  // same names by hand ("/segments", "/size", "/radius"), so a renamed field has to change in both
  // places.
  static void DeclareFields(FieldBuilder<MeshDesc>& f) {
    f.Field("primitive", &MeshDesc::primitive)
        .Field("size", &MeshDesc::size)
        .Field("radius", &MeshDesc::radius)
        .Field("segments", &MeshDesc::segments);
  }
};

// "Materials/Road" gives "Road". With no slash, find_last_of returns npos, and npos + 1 wraps to
// 0, so the whole path is the name.
std::string NameOf(std::string_view path) { return std::string(path.substr(path.find_last_of('/') + 1)); }

}  // namespace

std::unique_ptr<Material> ParseMaterialFile(std::string_view text, std::string_view what) {
  Json j;
  if (!ParseJsonBounded(text, j, what, "[Render]")) return nullptr;
  auto m = std::make_unique<Material>();
  // Turns a reference written in the JSON into a loaded asset of the type its field declares.
  // Resources::Load may run another loader in this file, so reading a material can load its
  // texture first. The throw happens inside the GuardedRead below and carries the JSON path of the
  // reference.
  const RefResolver refs = [](std::string_view ref, const TypeInfo& type, const JsonPath& at) -> const Object* {
    const Object* o = Resources::Load(ref, type);
    if (!o) throw JsonLoadError(at, "no " + type.name + " at \"" + ShowText(ref) + "\"");
    return o;
  };
  // Fields are written straight into the new material, so a failed read may leave it half filled.
  // It is dropped here and the caller gets null.
  if (!GuardedRead("[Render]", what, [&] { ReadObjectFields(Material::StaticType(), *m, j, JsonPath(), refs); })) return nullptr;
  return m;
}

std::unique_ptr<Mesh> ParseMeshFile(std::string_view text, std::string_view what) {
  Json j;
  if (!ParseJsonBounded(text, j, what, "[Render]")) return nullptr;
  MeshDesc d;
  // A MeshDesc holds no references to other assets, hence the null resolver.
  if (!GuardedRead("[Render]", what, [&] { ReadFieldValue(*FieldTypeOf<MeshDesc>(), j, &d, JsonPath(), nullptr); }))
    return nullptr;
  const std::string where(what);
  if (d.segments < 1 || d.segments > 32) {
    Debug::LogError("[Render] " + where + " at /segments: expected 1 to 32");
    return nullptr;
  }
  // Written as a negated "in range" test so that a NaN, which fails every comparison, is refused
  // too. The radius check below works the same way.
  if (!(d.size.x >= 0 && d.size.y >= 0 && d.size.z >= 0 && d.size.x <= 1e4f && d.size.y <= 1e4f && d.size.z <= 1e4f)) {
    Debug::LogError("[Render] " + where + " at /size: expected 0 to 10000 metres a side");
    return nullptr;
  }
  if (!(d.radius >= 0 && d.radius <= 1e4f)) {
    Debug::LogError("[Render] " + where + " at /radius: expected 0 to 10000 metres");
    return nullptr;
  }
  auto m = std::make_unique<Mesh>();
  Vector3 size = d.size;
  // Only an all-zero size asks for the default. A size such as (2, 0, 2) goes through as written,
  // which is how a flat shape can be given.
  if (size == Vector3(0)) {
    const Mesh* plain = Mesh::Builtin(d.primitive);
    size = plain->bounds().size();
    // The flat primitives get exactly zero along their thin axis, whatever thickness the built-in
    // mesh's bounds report.
    if (d.primitive == PrimitiveType::Plane) size.y = 0;
    if (d.primitive == PrimitiveType::Quad) size.z = 0;
  }
  BuildPrimitive(*m, d.primitive, size, d.radius, d.segments);
  return m;
}

namespace {

std::unique_ptr<Object> LoadMaterial(const std::string& full, std::string_view path) {
  std::string text, why;
  if (!ReadFileBounded(full, text, kMaxJsonBytes, &why)) {
    Debug::LogError("[Render] " + full + ": " + why);
    return nullptr;
  }
  auto m = ParseMaterialFile(text, full);
  // ParseMaterialFile can return null, so the name is set only on success. The name comes from the
  // resource path, while log lines use the full file path.
  if (m) m->name = NameOf(path);
  return m;
}

std::unique_ptr<Object> LoadMesh(const std::string& full, std::string_view path) {
  std::unique_ptr<Mesh> m;
  std::string bytes, why;
  // The extension picks the size limit here and the parser below. Whatever does not end in ".mesh"
  // is treated as glTF.
  if (!ReadFileBounded(full, bytes, full.ends_with(".mesh") ? kMaxJsonBytes : kMaxModelBytes, &why)) {
    Debug::LogError("[Render] " + full + ": " + why);
    return nullptr;
  }
  if (full.ends_with(".mesh")) {
    m = ParseMeshFile(bytes, full);
  } else {
    m = std::make_unique<Mesh>();
    std::string error;
    // The flag tells the binary ".glb" container from the JSON ".gltf" text. On failure the partly
    // filled mesh is dropped with the unique_ptr.
    if (!LoadGltfMeshFromMemory(bytes, full.ends_with(".glb"), *m, error)) {
      Debug::LogError("[Render] " + full + ": " + error);
      return nullptr;
    }
  }
  if (m) m->name = NameOf(path);
  return m;
}

std::unique_ptr<Object> LoadTexture(const std::string& full, std::string_view path) {
  std::string bytes, why;
  if (!ReadFileBounded(full, bytes, Texture2D::kMaxPictureBytes, &why)) {
    Debug::LogError("[Render] " + full + ": " + why);
    return nullptr;
  }
  auto t = std::make_unique<Texture2D>();
  t->name = NameOf(path);
  // Decoded when first drawn: a level names many pictures it may never show.
  if (!t->LoadImageDeferred(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &why)) {
    Debug::LogError("[Render] " + full + ": " + why);
    return nullptr;
  }
  return t;
}

// The variable exists only for its initialiser, which registers the loaders during static
// initialisation, so no code has to call it. It works only if this object file is linked into the
// program.
const bool g_registered = [] {
  Resources::RegisterLoader(Material::StaticType(), {".mat"}, &LoadMaterial);
  Resources::RegisterLoader(Mesh::StaticType(), {".mesh", ".glb", ".gltf"}, &LoadMesh);
  Resources::RegisterLoader(Texture2D::StaticType(), {".png"}, &LoadTexture);
  return true;
}();

}  // namespace
}  // namespace engine
