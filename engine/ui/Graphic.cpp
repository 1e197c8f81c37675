/*
 * Builds a graphic's mesh on demand and keeps it until something it was made from changes. Each
 * call to mesh polls the subclass, the effects and the rect, then refills the mesh and runs the
 * enabled effects over it in component order. The base draws one plain quad.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/MeshEffect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

namespace engine {

PR_REGISTER(Graphic)

RectTransform* Graphic::rectTransform() const {
  if (!_rt && gameObject()) _rt = RectTransform::Ensure(gameObject());
  return _rt.get();
}

// Disabled canvases count here too; the outermost one wins.
Canvas* Graphic::canvas() const {
  Canvas* found = nullptr;
  for (const GameObject* g = gameObject(); g; g = g->parentObject())
    if (auto* c = g->GetComponent<Canvas>()) found = c;
  return found;
}

const Texture2D* Graphic::mainTexture() const { return Texture2D::white(); }

const UIMesh& Graphic::mesh() {
  RectTransform* rt = rectTransform();
  const Rect r = rt ? rt->rect() : Rect{};
  bool changed = StateChanged();
  // Effects beside the graphic (shadow, outline): added, removed, switched or edited.
  static const TypeInfo* tEffect = &MeshEffect::StaticType();
  uint64_t sig = 0;
  if (GameObject* go = gameObject())
    for (const auto& c : go->components())
      if (c->GetType().IsA(*tEffect)) {
        auto* e = static_cast<MeshEffect*>(c.get());
        // An effect's address doubled, plus 1 when enabled, makes adding, reordering or switching
        // effects alter the sum.
        sig = sig * 1000003u + reinterpret_cast<uintptr_t>(e) * 2u + (e->enabled() ? 1u : 0u);
        // `|=` does not short-circuit, so each enabled effect is polled even when a change is
        // already known.
        changed |= e->enabled() && e->StateChanged();
      }
  if (sig != _effectSig) {
    _effectSig = sig;
    changed = true;
  }
  if (_dirty || changed || r != _builtRect) {
    _mesh.Clear();
    OnPopulateMesh(_mesh, r);
    if (_effectSig != 0)
      for (const auto& c : gameObject()->components())
        if (c->GetType().IsA(*tEffect))
          if (auto* e = static_cast<MeshEffect*>(c.get()); e->enabled()) e->ModifyMesh(_mesh);
    _builtRect = r;
    _dirty = false;
    ++_meshVersion;
  }
  return _mesh;
}

void Graphic::OnPopulateMesh(UIMesh& m, const Rect& r) { m.AddQuad(r, {0, 0, 1, 1}); }

}  // namespace engine
