// Renderer: the base of everything that draws (MeshRenderer, TrailRenderer). It
// holds the material slots. `sharedMaterials` are the authored assets; `material()`
// and `materials()` give this renderer its own copies on first use (owned here, gone
// with the renderer), as the game expects when it tints one object.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class RenderSystem;

class Renderer : public Behaviour {
  PR_OBJECT(Renderer, Behaviour)
  Renderer() = default;
  ~Renderer() override;

  // First slot, shared (no copy made).
  Material* sharedMaterial() const { return _materials.empty() ? nullptr : _materials[0].get(); }
  void SetSharedMaterial(Material* m);
  const std::vector<Ref<Material>>& sharedMaterials() const { return _materials; }
  void SetSharedMaterials(const std::vector<Ref<Material>>& mats) { _materials = mats; }
  // First slot, as this renderer's own instance (copied from the shared one once).
  Material* material();
  // Replaces the first slot by an instance of `m`.
  void SetMaterial(Material* m);
  // Every slot as an instance of this renderer.
  const std::vector<Ref<Material>>& materials();
  // Sets the slots as given: materials that are already instances of this renderer
  // stay in place; any other is used as given (shared), so that handing one material
  // to many renderers recolours them all together.
  void SetMaterials(const std::vector<Ref<Material>>& mats) { _materials = mats; }
  bool HasInstance(const Material* m) const;

  bool receiveShadows = true;
  // Hidden from every camera but still enabled (effects that only want bounds).
  bool forceRenderingOff = false;

  // World-space box of what this renderer draws, in metres.
  virtual Bounds worldBounds() const { return {}; }
  bool isVisible() const { return isActiveAndEnabled() && !forceRenderingOff; }

  static void DeclareFields(FieldBuilder<Renderer>& f) {
    f.Field("materials", &Renderer::_materials).Field("receiveShadows", &Renderer::receiveShadows);
  }

 protected:
  Material* Instance(size_t slot);
  std::vector<Ref<Material>> _materials;
  std::vector<std::unique_ptr<Material>> _instances;
};

class MeshFilter : public Component {
  PR_OBJECT(MeshFilter, Component)
  Ref<Mesh> mesh;
  static void DeclareFields(FieldBuilder<MeshFilter>& f) { f.Field("mesh", &MeshFilter::mesh); }
};

class MeshRenderer : public Renderer {
  PR_OBJECT(MeshRenderer, Renderer)
  MeshRenderer() = default;

  // The mesh of the MeshFilter beside it (looked up once, again if it goes away).
  Mesh* mesh() const;
  Bounds worldBounds() const override;

 protected:
  void EngineEnable() override;
  void EngineDisable() override;

 private:
  friend class RenderSystem;
  mutable Ref<MeshFilter> _filter;
  int32_t _listIndex = -1;
};

}  // namespace engine
