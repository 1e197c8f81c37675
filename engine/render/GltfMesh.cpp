#include "engine/render/GltfMesh.h"

#if PHONERUN_HAVE_TINYGLTF
#include <tiny_gltf.h>
#endif

namespace engine {

#if PHONERUN_HAVE_TINYGLTF
namespace {

// Element `i` of an accessor as floats (up to 4 components), whatever its storage.
bool ReadFloats(const tinygltf::Model& m, const tinygltf::Accessor& a, size_t i, float* out, int n) {
  if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size())) return false;
  const auto& view = m.bufferViews[static_cast<size_t>(a.bufferView)];
  const auto& buf = m.buffers[static_cast<size_t>(view.buffer)];
  const int comp = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
  const int count = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
  if (comp <= 0 || count <= 0) return false;
  const size_t stride = view.byteStride ? view.byteStride : static_cast<size_t>(comp * count);
  const size_t at = view.byteOffset + a.byteOffset + i * stride;
  if (at + static_cast<size_t>(comp * count) > buf.data.size()) return false;
  const unsigned char* p = buf.data.data() + at;
  for (int k = 0; k < n; ++k) {
    if (k >= count) {
      out[k] = 0;
      continue;
    }
    switch (a.componentType) {
      case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&out[k], p + k * 4, 4); break;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: out[k] = p[k] / 255.0f; break;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t v;
        std::memcpy(&v, p + k * 2, 2);
        out[k] = v / 65535.0f;
        break;
      }
      default: return false;
    }
  }
  return true;
}

bool ReadIndex(const tinygltf::Model& m, const tinygltf::Accessor& a, size_t i, uint32_t& out) {
  const auto& view = m.bufferViews[static_cast<size_t>(a.bufferView)];
  const auto& buf = m.buffers[static_cast<size_t>(view.buffer)];
  const int comp = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
  const size_t stride = view.byteStride ? view.byteStride : static_cast<size_t>(comp);
  const size_t at = view.byteOffset + a.byteOffset + i * stride;
  if (comp <= 0 || at + static_cast<size_t>(comp) > buf.data.size()) return false;
  const unsigned char* p = buf.data.data() + at;
  if (comp == 1) out = p[0];
  else if (comp == 2) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    out = v;
  } else {
    std::memcpy(&out, p, 4);
  }
  return true;
}

Matrix4x4 NodeMatrix(const tinygltf::Node& n) {
  if (n.matrix.size() == 16) {
    Matrix4x4 m;
    for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = static_cast<float>(n.matrix[static_cast<size_t>(i)]);
    return m;
  }
  Matrix4x4 m(1.0f);
  if (n.translation.size() == 3)
    m = glm::translate(m, Vector3(n.translation[0], n.translation[1], n.translation[2]));
  if (n.rotation.size() == 4)
    m *= glm::mat4_cast(Quaternion(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                   static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
  if (n.scale.size() == 3) m = glm::scale(m, Vector3(n.scale[0], n.scale[1], n.scale[2]));
  return m;
}

bool AddPrimitive(const tinygltf::Model& model, const tinygltf::Primitive& prim, const Matrix4x4& world, Mesh& out,
                  std::string& error) {
  if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) return true;  // points and lines: nothing to draw
  const auto pos = prim.attributes.find("POSITION");
  if (pos == prim.attributes.end()) return true;
  const auto& pa = model.accessors[static_cast<size_t>(pos->second)];
  const tinygltf::Accessor* na = nullptr;
  const tinygltf::Accessor* ta = nullptr;
  if (auto it = prim.attributes.find("NORMAL"); it != prim.attributes.end()) na = &model.accessors[static_cast<size_t>(it->second)];
  if (auto it = prim.attributes.find("TEXCOORD_0"); it != prim.attributes.end())
    ta = &model.accessors[static_cast<size_t>(it->second)];
  const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(world)));
  const uint32_t base = static_cast<uint32_t>(out.vertices.size());
  for (size_t i = 0; i < pa.count; ++i) {
    float p[3] = {0, 0, 0}, n[3] = {0, 1, 0}, t[2] = {0, 0};
    if (!ReadFloats(model, pa, i, p, 3)) {
      error = "unreadable positions";
      return false;
    }
    if (na) ReadFloats(model, *na, i, n, 3);
    if (ta) ReadFloats(model, *ta, i, t, 2);
    Vector3 wp = Vector3(world * Vector4(p[0], p[1], p[2], 1));
    Vector3 wn = glm::normalize(normalMat * Vector3(n[0], n[1], n[2]) + Vector3(0, 1e-9f, 0));
    wp.x = -wp.x;  // right-handed file, left-handed world
    wn.x = -wn.x;
    out.vertices.push_back({wp, wn, {t[0], 1.0f - t[1]}});
  }
  SubMesh sm{static_cast<uint32_t>(out.indices.size()), 0};
  if (prim.indices >= 0) {
    const auto& ia = model.accessors[static_cast<size_t>(prim.indices)];
    for (size_t i = 0; i + 2 < ia.count; i += 3) {
      uint32_t a = 0, b = 0, c = 0;
      if (!ReadIndex(model, ia, i, a) || !ReadIndex(model, ia, i + 1, b) || !ReadIndex(model, ia, i + 2, c) ||
          a >= pa.count || b >= pa.count || c >= pa.count) {
        error = "bad indices";
        return false;
      }
      // The mirror flips the winding: swap two corners back.
      out.indices.insert(out.indices.end(), {base + a, base + c, base + b});
    }
  } else {
    for (uint32_t i = 0; i + 2 < pa.count; i += 3) out.indices.insert(out.indices.end(), {base + i, base + i + 2, base + i + 1});
  }
  sm.indexCount = static_cast<uint32_t>(out.indices.size()) - sm.indexStart;
  out.subMeshes.push_back(sm);
  return true;
}

bool AddNode(const tinygltf::Model& model, int index, const Matrix4x4& parent, Mesh& out, std::string& error, int depth) {
  if (index < 0 || index >= static_cast<int>(model.nodes.size()) || depth > 64) {
    error = "bad node tree";
    return false;
  }
  const auto& node = model.nodes[static_cast<size_t>(index)];
  const Matrix4x4 world = parent * NodeMatrix(node);
  if (node.mesh >= 0 && node.mesh < static_cast<int>(model.meshes.size()))
    for (const auto& prim : model.meshes[static_cast<size_t>(node.mesh)].primitives)
      if (!AddPrimitive(model, prim, world, out, error)) return false;
  for (int child : node.children)
    if (!AddNode(model, child, world, out, error, depth + 1)) return false;
  return true;
}

}  // namespace

bool LoadGltfMesh(const std::string& full, Mesh& out, std::string& error) {
  tinygltf::TinyGLTF loader;
  tinygltf::Model model;
  std::string warn;
  const bool binary = full.size() > 4 && full.compare(full.size() - 4, 4, ".glb") == 0;
  const bool ok = binary ? loader.LoadBinaryFromFile(&model, &error, &warn, full)
                         : loader.LoadASCIIFromFile(&model, &error, &warn, full);
  if (!ok) {
    if (error.empty()) error = "not a glTF file";
    return false;
  }
  out.vertices.clear();
  out.indices.clear();
  out.subMeshes.clear();
  const int sceneIndex = model.defaultScene >= 0 ? model.defaultScene : 0;
  if (sceneIndex < static_cast<int>(model.scenes.size())) {
    for (int n : model.scenes[static_cast<size_t>(sceneIndex)].nodes)
      if (!AddNode(model, n, Matrix4x4(1.0f), out, error, 0)) return false;
  } else {
    for (size_t n = 0; n < model.nodes.size(); ++n)
      if (!AddNode(model, static_cast<int>(n), Matrix4x4(1.0f), out, error, 0)) return false;
  }
  if (out.indices.empty()) {
    error = "the model has no triangles";
    return false;
  }
  out.MarkModified();
  return true;
}

#else

bool LoadGltfMesh(const std::string&, Mesh&, std::string& error) {
  error = "glTF support is not built in";
  return false;
}

#endif

}  // namespace engine
