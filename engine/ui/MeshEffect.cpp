/*
 * Puts recoloured, shifted duplicates of a finished mesh beneath it, inside the same vertex and
 * index buffers. Both ModifyMesh overrides only choose the offsets and hand them to AddCopies;
 * StateChanged compares the settings with the last recorded ones.
 */
#include "engine/ui/MeshEffect.h"

namespace engine {

PR_REGISTER(Shadow)
PR_REGISTER(Outline)

bool Shadow::StateChanged() {
  // Recording the new values here means a change is reported once; a second call straight after
  // returns false.
  if (effectColor == _builtColor && effectDistance == _builtDistance) return false;
  _builtColor = effectColor;
  _builtDistance = effectDistance;
  return true;
}

void Shadow::AddCopies(UIMesh& mesh, const Vector2* offsets, int count) const {
  const size_t nv = mesh.vertices.size(), ni = mesh.indices.size();
  if (nv == 0 || count <= 0) return;
  // For Outline on a 4-vertex quad k is 4: the buffer grows to 20 vertices, the copies start at 0,
  // 4, 8 and 12, and the original lands at 16.
  const size_t k = static_cast<size_t>(count);
  // In place: the original moves to the end (drawn last, on top), the copies go first.
  mesh.vertices.resize(nv * (k + 1));
  mesh.indices.resize(ni * (k + 1));
  for (size_t i = nv; i-- > 0;) mesh.vertices[nv * k + i] = mesh.vertices[i];
  for (size_t i = ni; i-- > 0;) mesh.indices[ni * k + i] = mesh.indices[i] + static_cast<uint32_t>(nv * k);
  for (size_t c = 0; c < k; ++c) {
    for (size_t i = 0; i < nv; ++i) {
      UIVertex v = mesh.vertices[nv * k + i];
      v.position += offsets[c];
      v.color = {effectColor.r, effectColor.g, effectColor.b, effectColor.a * v.color.a};
      v.ownColor = true;
      mesh.vertices[nv * c + i] = v;
    }
    for (size_t i = 0; i < ni; ++i)
      mesh.indices[ni * c + i] = mesh.indices[ni * k + i] - static_cast<uint32_t>(nv * k) + static_cast<uint32_t>(nv * c);
  }
}

void Shadow::ModifyMesh(UIMesh& mesh) { AddCopies(mesh, &effectDistance, 1); }

void Outline::ModifyMesh(UIMesh& mesh) {
  const Vector2 d = effectDistance;
  const Vector2 offsets[4] = {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
  AddCopies(mesh, offsets, 4);
}

}  // namespace engine
