/*
 * Turns glTF bytes into one engine mesh. A load parses the bytes with callbacks that confine file
 * access, then walks the node tree, multiplying transforms downwards, and appends each triangle
 * primitive to shared vertex and index lists as its own sub-mesh. Accessor reads go through one
 * bounds-checked lookup, so a malformed file ends in an error text instead of a stray read. Output
 * is mirrored in x only after the node transforms, so matrices are composed in the file's own
 * space. MarkModified comes last, once the geometry is complete.
 */
#include "engine/render/GltfMesh.h"

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/resources/BoundedReader.h"
#include "engine/resources/Resources.h"

#if PHONERUN_HAVE_TINYGLTF
#include <tiny_gltf.h>
#endif

namespace engine {

#if PHONERUN_HAVE_TINYGLTF
namespace {

// Element `i` of an accessor: where its bytes start in its buffer, checked to lie
// inside both the buffer view and the buffer, with no sum or product that can wrap.
const unsigned char* Element(const tinygltf::Model& m, const tinygltf::Accessor& a, size_t i, size_t elementBytes) {
  if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size())) return nullptr;
  const auto& view = m.bufferViews[static_cast<size_t>(a.bufferView)];
  if (view.buffer < 0 || view.buffer >= static_cast<int>(m.buffers.size())) return nullptr;
  const auto& buf = m.buffers[static_cast<size_t>(view.buffer)];
  // A byteStride of 0 means tightly packed elements. A stride smaller than the element would make
  // neighbours overlap and is refused.
  const size_t stride = view.byteStride ? view.byteStride : elementBytes;
  if (stride < elementBytes) return nullptr;
  size_t inView = 0, end = 0, viewEnd = 0;
  // Only the element itself has to fit, not a whole stride after it: with stride 16 and 12-byte
  // elements, element 2 spans bytes 32 to 44, so a 44-byte view is enough.
  if (__builtin_mul_overflow(i, stride, &inView) || __builtin_add_overflow(inView, a.byteOffset, &inView) ||
      __builtin_add_overflow(inView, elementBytes, &end) || end > view.byteLength ||
      __builtin_add_overflow(view.byteOffset, view.byteLength, &viewEnd) || viewEnd > buf.data.size())
    return nullptr;
  // The address may have any alignment, which is why the readers copy multi-byte values out with
  // memcpy.
  return buf.data.data() + view.byteOffset + inView;
}

// Element `i` of an accessor as floats (up to 4 components), whatever its storage.
bool ReadFloats(const tinygltf::Model& m, const tinygltf::Accessor& a, size_t i, float* out, int n) {
  const int comp = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
  const int count = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
  if (comp <= 0 || count <= 0) return false;
  // The whole stored element must be in bounds, even when fewer than its `count` components are
  // wanted.
  const unsigned char* p = Element(m, a, i, static_cast<size_t>(comp * count));
  if (!p) return false;
  for (int k = 0; k < n; ++k) {
    // Components the accessor lacks become 0, so a two-component accessor read as three gives (x,
    // y, 0).
    if (k >= count) {
      out[k] = 0;
      continue;
    }
    switch (a.componentType) {
      case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&out[k], p + k * 4, 4); break;
      // Unsigned integers are scaled to the range 0 to 1 whatever the accessor says about
      // normalising: byte 51 becomes 0.2. Signed and wider integer types fall to the default and
      // fail.
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: out[k] = p[k] / 255.0f; break;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t v;
        std::memcpy(&v, p + k * 2, 2);
        out[k] = v / 65535.0f;
        break;
      }
      default: return false;
    }
    // NaN and infinity are refused here. Components before the failing one have already been
    // written, so a caller that carries on must reset `out`.
    if (!std::isfinite(out[k])) return false;
  }
  return true;
}

// Widens a 1, 2 or 4 byte index to 32 bits, going by the component's size alone. The value is not
// compared with any vertex count here; AddPrimitive does that.
bool ReadIndex(const tinygltf::Model& m, const tinygltf::Accessor& a, size_t i, uint32_t& out) {
  const int comp = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
  if (comp != 1 && comp != 2 && comp != 4) return false;
  const unsigned char* p = Element(m, a, i, static_cast<size_t>(comp));
  if (!p) return false;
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

// A node holds either a full matrix or separate parts. The parts combine as translation * rotation
// * scale, so a point is scaled first and moved last; an absent part counts as identity.
Matrix4x4 NodeMatrix(const tinygltf::Node& n) {
  if (n.matrix.size() == 16) {
    Matrix4x4 m;
    // Both sides are column-major: value 12 lands in m[3][0], the x of the translation.
    for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = static_cast<float>(n.matrix[static_cast<size_t>(i)]);
    return m;
  }
  Matrix4x4 m(1.0f);
  if (n.translation.size() == 3)
    m = glm::translate(m, Vector3(n.translation[0], n.translation[1], n.translation[2]));
  // The file stores a quaternion as x, y, z, w, while the constructor takes w first.
  if (n.rotation.size() == 4)
    m *= glm::mat4_cast(Quaternion(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                   static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
  if (n.scale.size() == 3) m = glm::scale(m, Vector3(n.scale[0], n.scale[1], n.scale[2]));
  return m;
}

bool Finite(const Matrix4x4& m) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (!std::isfinite(m[c][r])) return false;
  return true;
}

// Null for an index outside the accessor list, including the negative values that stand for
// "none".
const tinygltf::Accessor* AccessorAt(const tinygltf::Model& model, int index) {
  if (index < 0 || index >= static_cast<int>(model.accessors.size())) return nullptr;
  return &model.accessors[static_cast<size_t>(index)];
}

// Appends one primitive to `out`: vertices in world space first, then indices offset by `base`,
// then the sub-mesh that covers them. Returning true without adding anything means the primitive
// was skipped; false stops the whole load.
bool AddPrimitive(const tinygltf::Model& model, const tinygltf::Primitive& prim, const Matrix4x4& world, Mesh& out,
                  std::string& error) {
  if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) return true;  // points and lines: nothing to draw
  const auto pos = prim.attributes.find("POSITION");
  if (pos == prim.attributes.end()) return true;
  const tinygltf::Accessor* pa = AccessorAt(model, pos->second);
  if (!pa) {
    error = "a primitive names a missing accessor";
    return false;
  }
  const tinygltf::Accessor* na = nullptr;
  const tinygltf::Accessor* ta = nullptr;
  if (auto it = prim.attributes.find("NORMAL"); it != prim.attributes.end()) na = AccessorAt(model, it->second);
  if (auto it = prim.attributes.find("TEXCOORD_0"); it != prim.attributes.end()) ta = AccessorAt(model, it->second);
  // Subtracting from the limit cannot wrap, because every earlier primitive passed this same test;
  // adding the file's own count to the size could.
  if (pa->count > kMaxModelVertices - out.vertices.size()) {
    error = "more than " + std::to_string(kMaxModelVertices) + " vertices";
    return false;
  }
  // Normals need the inverse transpose to stay perpendicular under uneven scale: with scale (2, 1,
  // 1), the direction (1, 1, 0) becomes (0.5, 1, 0) before normalising.
  const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(world)));
  const uint32_t base = static_cast<uint32_t>(out.vertices.size());
  for (size_t i = 0; i < pa->count; ++i) {
    float p[3] = {0, 0, 0}, n[3] = {0, 1, 0}, t[2] = {0, 0};
    if (!ReadFloats(model, *pa, i, p, 3)) {
      error = "unreadable positions";
      return false;
    }
    // Bad normals or texture coordinates are tolerated, unlike bad positions. The defaults are
    // written again because a failed read may have changed some components.
    if (na && !ReadFloats(model, *na, i, n, 3)) n[0] = 0, n[1] = 1, n[2] = 0;
    if (ta && !ReadFloats(model, *ta, i, t, 2)) t[0] = t[1] = 0;
    Vector3 wp = Vector3(world * Vector4(p[0], p[1], p[2], 1));
    // The tiny upward nudge gives a zero normal a direction, so it normalises to (0, 1, 0) instead
    // of dividing by zero.
    Vector3 wn = glm::normalize(normalMat * Vector3(n[0], n[1], n[2]) + Vector3(0, 1e-9f, 0));
    if (!std::isfinite(wp.x) || !std::isfinite(wp.y) || !std::isfinite(wp.z)) {
      error = "a vertex lies at no finite place";
      return false;
    }
    // A node scaled to zero on some axis has no inverse, so its normals can come out non-finite;
    // they point up instead.
    if (!std::isfinite(wn.x) || !std::isfinite(wn.y) || !std::isfinite(wn.z)) wn = Vector3(0, 1, 0);
    wp.x = -wp.x;  // right-handed file, left-handed world
    wn.x = -wn.x;
    // glTF measures v from the top of the picture, and here it is flipped: 0.25 is stored as 0.75.
    out.vertices.push_back({wp, wn, {t[0], 1.0f - t[1]}});
  }
  // The start is taken before any index is added; the count is filled in at the end from how far
  // the list grew.
  SubMesh sm{static_cast<uint32_t>(out.indices.size()), 0};
  if (prim.indices >= 0) {
    const tinygltf::Accessor* ia = AccessorAt(model, prim.indices);
    if (!ia || ia->count > kMaxModelIndices - out.indices.size()) {
      error = ia ? "more than " + std::to_string(kMaxModelIndices) + " indices" : "a primitive names a missing accessor";
      return false;
    }
    // Leftover indices that do not fill a triangle are dropped: with 7 indices, triangles start at
    // 0 and 3 and the last index is unused.
    for (size_t i = 0; i + 2 < ia->count; i += 3) {
      uint32_t a = 0, b = 0, c = 0;
      // Indices count from the primitive's own first vertex, so they are checked against its
      // vertex count before `base` is added. Otherwise one could reach into another primitive's
      // vertices or past the end.
      if (!ReadIndex(model, *ia, i, a) || !ReadIndex(model, *ia, i + 1, b) || !ReadIndex(model, *ia, i + 2, c) ||
          a >= pa->count || b >= pa->count || c >= pa->count) {
        error = "bad indices";
        return false;
      }
      // The mirror flips the winding: swap two corners back.
      out.indices.insert(out.indices.end(), {base + a, base + c, base + b});
    }
  } else {
    if (pa->count > kMaxModelIndices - out.indices.size()) {
      error = "more than " + std::to_string(kMaxModelIndices) + " indices";
      return false;
    }
    // Without an index accessor, every three vertices in a row form a triangle, with the same
    // corner swap: the first becomes 0, 2, 1.
    for (uint32_t i = 0; i + 2 < pa->count; i += 3) out.indices.insert(out.indices.end(), {base + i, base + i + 2, base + i + 1});
  }
  sm.indexCount = static_cast<uint32_t>(out.indices.size()) - sm.indexStart;
  // Skipped primitives never get this far, so sub-mesh numbers count only the primitives that were
  // added.
  out.subMeshes.push_back(sm);
  return true;
}

// Nodes form a tree: one reached twice (two parents, or a cycle) makes the file
// bad, which also bounds the walk by the number of nodes.
bool AddNode(const tinygltf::Model& model, int index, const Matrix4x4& parent, Mesh& out, std::string& error, int depth,
             std::vector<bool>& seen) {
  // The range tests come before the lookup in `seen`. The depth limit bounds the recursion, and so
  // the stack, for long chains of distinct nodes.
  if (index < 0 || index >= static_cast<int>(model.nodes.size()) || depth > 64 || seen[static_cast<size_t>(index)]) {
    error = "bad node tree";
    return false;
  }
  seen[static_cast<size_t>(index)] = true;
  const auto& node = model.nodes[static_cast<size_t>(index)];
  const Matrix4x4 world = parent * NodeMatrix(node);
  if (!Finite(world)) {
    error = "a node's transform is not finite";
    return false;
  }
  // A mesh number out of range only means that this node draws nothing; its children are still
  // visited.
  if (node.mesh >= 0 && node.mesh < static_cast<int>(model.meshes.size()))
    for (const auto& prim : model.meshes[static_cast<size_t>(node.mesh)].primitives)
      if (!AddPrimitive(model, prim, world, out, error)) return false;
  for (int child : node.children)
    if (!AddNode(model, child, world, out, error, depth + 1, seen)) return false;
  return true;
}

// Files a model names (its buffers) are read from its own folder only, and bounded.
struct ModelFolder {
  std::string root;  // with a trailing slash; empty: a model read from memory names no files
};

// Accepts a path only if it starts with the model's folder, the rest passes IsSafePath, and it
// names a regular file. The slash ending `root` matters: "models/" does not match "models2/a.bin".
bool FileExistsIn(const std::string& path, void* user) {
  const auto* folder = static_cast<const ModelFolder*>(user);
  if (folder->root.empty() || path.compare(0, folder->root.size(), folder->root) != 0) return false;
  if (!Resources::IsSafePath(std::string_view(path).substr(folder->root.size()))) return false;
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The loader's path expansion hook: paths stay as written, with no expansion of variables or home
// directories.
std::string KeepPath(const std::string& path, void*) { return path; }

// Repeats the folder check itself rather than relying on the loader to have asked FileExistsIn
// first.
bool ReadWholeFileIn(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
  if (!FileExistsIn(path, user)) {
    if (err) *err += "a model may only name files in its own folder\n";
    return false;
  }
  std::string bytes, why;
  if (!ReadFileBounded(path, bytes, kMaxModelBytes, &why)) {
    if (err) *err += why + "\n";
    return false;
  }
  out->assign(bytes.begin(), bytes.end());
  return true;
}

bool RefuseWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
  if (err) *err += "models are never written\n";
  return false;
}

// Pictures inside a model are not used (materials are authored separately), so
// they are never decoded.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
  // Reporting success lets the load go on; a failure here would reject the model over a picture
  // nobody needs.
  return true;
}

}  // namespace

// Parses first, then rebuilds `out`. A parse failure leaves the mesh as it was, while a failure
// during the node walk leaves it partly filled and without MarkModified, so its contents count
// only when this returns true.
bool LoadGltfMeshFromMemory(std::string_view bytes, bool binary, Mesh& out, std::string& error,
                            const std::string& folder) {
  // Checked before parsing, which also keeps the casts of the size to unsigned int below from
  // losing bits.
  if (bytes.size() > kMaxModelBytes) {
    error = "the model is " + std::to_string(bytes.size()) + " bytes, over the limit of " + std::to_string(kMaxModelBytes);
    return false;
  }
  tinygltf::TinyGLTF loader;
  tinygltf::Model model;
  std::string warn;
  ModelFolder where{folder.empty() ? std::string() : folder + "/"};
  // The callbacks must be in place before loading starts. They hold a pointer to `where`, which
  // therefore has to outlive the load calls.
  loader.SetFsCallbacks({&FileExistsIn, &KeepPath, &ReadWholeFileIn, &RefuseWrite, &where});
  loader.SetImageLoader(&SkipImage, nullptr);
  bool ok = false;
  try {
    ok = binary ? loader.LoadBinaryFromMemory(&model, &error, &warn, reinterpret_cast<const unsigned char*>(bytes.data()),
                                              static_cast<unsigned int>(bytes.size()), folder)
                : loader.LoadASCIIFromString(&model, &error, &warn, bytes.data(), static_cast<unsigned int>(bytes.size()), folder);
  } catch (const std::exception& e) {
    error = e.what();
    ok = false;
  }
  if (!ok) {
    if (error.empty()) error = "not a glTF file";
    // The loader's message can run over many lines; it is cut to 200 characters and joined with
    // semicolons to make one line.
    if (error.size() > 200) error.resize(200);
    while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
    for (char& c : error)
      if (c == '\n') c = ';';
    return false;
  }
  out.vertices.clear();
  out.indices.clear();
  out.subMeshes.clear();
  // Shared by all root nodes, so a node reached from two roots is caught as well.
  std::vector<bool> seen(model.nodes.size(), false);
  // A file that names no default scene has -1 here and uses its first scene.
  const int sceneIndex = model.defaultScene >= 0 ? model.defaultScene : 0;
  if (sceneIndex < static_cast<int>(model.scenes.size())) {
    for (int n : model.scenes[static_cast<size_t>(sceneIndex)].nodes)
      if (!AddNode(model, n, Matrix4x4(1.0f), out, error, 0, seen)) return false;
  } else {
    for (size_t n = 0; n < model.nodes.size(); ++n)
      if (!seen[n] && !AddNode(model, static_cast<int>(n), Matrix4x4(1.0f), out, error, 0, seen)) return false;
  }
  if (out.indices.empty()) {
    error = "the model has no triangles";
    return false;
  }
  out.MarkModified();
  return true;
}

// Only a lower-case ".glb" ending selects the binary form. The folder is the part before the last
// slash: "a/b.gltf" may read buffers from "a", and a bare "b.gltf" from ".".
bool LoadGltfMesh(const std::string& full, Mesh& out, std::string& error) {
  std::string bytes;
  if (!ReadFileBounded(full, bytes, kMaxModelBytes, &error)) return false;
  const size_t slash = full.find_last_of('/');
  const bool binary = full.size() > 4 && full.compare(full.size() - 4, 4, ".glb") == 0;
  return LoadGltfMeshFromMemory(bytes, binary, out, error, slash == std::string::npos ? std::string(".") : full.substr(0, slash));
}

#else

// Keeps the same signatures when the library is absent, so callers need no condition of their own;
// `out` is left untouched.
bool LoadGltfMeshFromMemory(std::string_view, bool, Mesh&, std::string& error, const std::string&) {
  error = "glTF support is not built in";
  return false;
}

bool LoadGltfMesh(const std::string&, Mesh&, std::string& error) {
  error = "glTF support is not built in";
  return false;
}

#endif

}  // namespace engine
