/*
 * Manages a renderer's material slots and ties mesh renderers to the render system. Slots start
 * out shared; Instance() swaps a slot's material for a clone held in _instances, and material(),
 * materials() and SetMaterial() all go through it.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"

namespace engine {

PR_REGISTER(Renderer)
PR_REGISTER(MeshFilter)
PR_REGISTER(MeshRenderer)

Renderer::~Renderer() = default;

void Renderer::SetSharedMaterial(Material* m) {
  if (_materials.empty()) _materials.emplace_back(m);
  else _materials[0] = m;
}

bool Renderer::HasInstance(const Material* m) const {
  for (const auto& i : _instances)
    if (i.get() == m) return true;
  return false;
}

Material* Renderer::Instance(size_t slot) {
  if (slot >= _materials.size()) return nullptr;
  Material* m = _materials[slot].get();
  if (!m) return nullptr;
  // Without this test each call to material() would clone the previous clone.
  if (HasInstance(m)) return m;
  Material* copy = m->Clone();
  // _instances owns the copy and the slot only refers to it. Replacing the slot later does not
  // free the copy.
  _instances.emplace_back(copy);
  _materials[slot] = copy;
  return copy;
}

Material* Renderer::material() {
  if (_materials.empty()) {
    // A renderer with no material gets a plain white one of its own.
    auto* m = new Material();
    m->name = "Default (Instance)";
    _instances.emplace_back(m);
    _materials.emplace_back(m);
    return m;
  }
  return Instance(0);
}

void Renderer::SetMaterial(Material* m) {
  SetSharedMaterial(m);
  // A null material leaves an empty slot, so there is nothing to copy.
  if (m) Instance(0);
}

const std::vector<Ref<Material>>& Renderer::materials() {
  for (size_t i = 0; i < _materials.size(); ++i) Instance(i);
  return _materials;
}

Mesh* MeshRenderer::mesh() const {
  MeshFilter* f = _filter.get();
  // The cached filter counts only while it sits on this same object; otherwise it is looked up
  // again.
  if (!f || f->gameObject() != gameObject()) {
    f = GetComponent<MeshFilter>();
    _filter = f;
  }
  return f ? f->mesh.get() : nullptr;
}

Bounds MeshRenderer::worldBounds() const {
  const Mesh* m = mesh();
  // Without a mesh the box shrinks to a point at the object's position.
  if (!m) return {transform()->position(), transform()->position()};
  return m->bounds().Transformed(transform()->localToWorldMatrix());
}

void MeshRenderer::EngineEnable() {
  if (Engine* e = Engine::Find()) e->GetService<RenderSystem>().Register(this);
  Renderer::EngineEnable();
}

void MeshRenderer::EngineDisable() {
  // Only looks the system up, so disabling during shutdown does not create one.
  if (Engine* e = Engine::Find())
    if (auto* rs = e->FindService<RenderSystem>()) rs->Unregister(this);
  Renderer::EngineDisable();
}

}  // namespace engine
