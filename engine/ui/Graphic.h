// Graphic: the base of everything a canvas draws (images, texts). A graphic builds
// its mesh in its rect's own space and keeps it until something it depends on
// changes (its rect, or the state its subclass reports); colour, tint and group
// alpha are applied when the canvas batches, so fades and tints cost no rebuild.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMesh.h"

namespace engine {

class Canvas;
class Texture2D;

class Graphic : public Behaviour {
  PR_OBJECT(Graphic, Behaviour)
  Graphic() { ++_made; }
  ~Graphic() override { ++_made; }

  Color color = Color::white();
  bool raycastTarget = true;

  RectTransform* rectTransform() const;
  // The root canvas above this graphic, or null.
  Canvas* canvas() const;

  // Colour multiplied in by a selectable's transition (not serialised).
  const Color& tint() const { return _tint; }
  void SetTint(const Color& c) { _tint = c; }

  // The mesh for the current rect, rebuilt first when needed.
  const UIMesh& mesh();
  // Forces a rebuild at the next draw (after editing a sprite's pixels, say).
  void SetVerticesDirty() { _dirty = true; }
  virtual const Texture2D* mainTexture() const;
  // Whether a point (in the rect's space, canvas units) counts as a hit; the rect test is done.
  virtual bool IsRaycastLocationValid(Vector2 /*local*/) const { return true; }

  static void DeclareFields(FieldBuilder<Graphic>& f) {
    f.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
  }

 protected:
  // Fills `m` for `r`; the base draws a plain quad.
  virtual void OnPopulateMesh(UIMesh& m, const Rect& r);
  // Compares the subclass's drawing state with the one the mesh was built from
  // (and records the new one); true when it differs.
  virtual bool StateChanged() { return false; }

 private:
  friend class UISystem;
  // What the batching pass last made of this graphic: its vertices placed in the
  // canvas's space with colour and alpha applied, and their bounds. Kept while the
  // mesh, the colour and the transform it came from stay the same, so a graphic that
  // did not change is copied into the list, not computed again.
  struct Emitted {
    std::vector<UIDrawVertex> vertices;
    Matrix4x4 matrix{1.0f};
    Color color{0, 0, 0, 0};
    uint32_t meshVersion = 0;
    Rect bounds;               // screen pixels (overlay canvases)
    Vector3 lo{0}, hi{0};      // the vertices' box, in world space
    bool valid = false;
  };
  Emitted _emitted;
  static inline uint64_t _made = 0;  // graphics made and destroyed: what a canvas draws changed
  uint32_t _meshVersion = 0;  // counts the mesh's rebuilds
  UIMesh _mesh;
  Rect _builtRect;
  Color _tint = Color::white();
  uint64_t _effectSig = 0;
  bool _dirty = true;
  mutable Ref<RectTransform> _rt;
};

}  // namespace engine
