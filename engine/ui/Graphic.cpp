#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

namespace engine {

PR_REGISTER(Graphic)

RectTransform* Graphic::rectTransform() const {
  if (!_rt && gameObject()) _rt = RectTransform::Ensure(gameObject());
  return _rt.get();
}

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
  const bool changed = StateChanged();
  if (_dirty || changed || r != _builtRect) {
    _mesh.Clear();
    OnPopulateMesh(_mesh, r);
    _builtRect = r;
    _dirty = false;
  }
  return _mesh;
}

void Graphic::OnPopulateMesh(UIMesh& m, const Rect& r) { m.AddQuad(r, {0, 0, 1, 1}); }

}  // namespace engine
