// RectTransform: the rectangle of a UI object, kept as a component beside the
// object's Transform. The Transform stays the source of the pose (rotation, scale,
// z, and the x/y it is drawn at); the RectTransform owns anchors, pivot, anchored
// position and size delta and writes the Transform's local x/y from them. A move
// made through the Transform (a transform tween, SetPosition) is folded back into
// the anchored position the next time either side is read, so a button punched or
// moved by a tween stays where the tween left it after a layout pass. Parent sizes reach children in the layout
// pass (every frame, or at once with Canvas::ForceUpdateCanvases()).
// Lengths are canvas units: pixels of the reference screen on a scaled overlay canvas
// (times the canvas's scaleFactor gives screen pixels), local units on a world-space one.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/ui/UIMesh.h"

namespace engine {

class Canvas;

class RectTransform final : public Component {
  PR_OBJECT(RectTransform, Component)
  RectTransform() { ++_changes; }
  ~RectTransform() override { ++_changes; }

  // Counts rect transforms made and destroyed, and setters that changed a value of a
  // rect under no root canvas; a change under one counts on that canvas instead
  // (Canvas::treeChanges), so the layout pass leaves every other tree alone.
  static uint64_t changes() { return _changes; }

  // Adds a RectTransform to `go` (or returns the one it has).
  static RectTransform* Ensure(GameObject* go);

  // Anchors and pivot are fractions of the parent's rect (of this rect for the pivot), 0..1.
  Vector2 anchorMin() const { return _anchorMin; }
  Vector2 anchorMax() const { return _anchorMax; }
  Vector2 pivot() const { return _pivot; }
  // Pivot's offset from the anchors' reference point, canvas units.
  Vector2 anchoredPosition() const;
  // Size beyond the span between the anchors, canvas units.
  Vector2 sizeDelta() const { return _sizeDelta; }
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 mn, Vector2 mx);
  void SetPivot(Vector2 v);
  void SetAnchoredPosition(Vector2 v);
  void SetSizeDelta(Vector2 v);

  // Lower-left and upper-right edges relative to their anchors, canvas units.
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);

  enum class Axis { Horizontal = 0, Vertical = 1 };
  // Keeps the anchors and pivot, sets the rect's size (canvas units) along one axis.
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };
  // Pins this rect to one edge of its parent, `inset` from it and `size` long
  // across it, both canvas units (the layout groups place their children this way).
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // The rectangle in this object's own space (the pivot at the origin), canvas units.
  // Always current: it is computed from the parents' rects, not cached.
  Rect rect() const;
  Vector2 size() const;

  // Corners in world space (screen pixels on an overlay canvas, metres on a world-space
  // one): bottom-left, top-left, top-right, bottom-right. Local corners: canvas units.
  void GetWorldCorners(Vector3 out[4]) const;
  void GetLocalCorners(Vector3 out[4]) const;
  // A world point into this rect's own 2D space (the rect's plane), canvas units.
  Vector2 WorldToLocal(const Vector3& world) const;

  RectTransform* parentRect() const;

  // Writes the Transform's local x/y from the anchors and the parent's rect.
  // Called by the layout pass; cheap when nothing changed.
  void UpdateLayout();

  static void DeclareFields(FieldBuilder<RectTransform>& f) {
    f.Field("anchorMin", &RectTransform::_anchorMin)
        .Field("anchorMax", &RectTransform::_anchorMax)
        .Field("anchoredPosition", &RectTransform::_anchoredPosition)
        .Field("sizeDelta", &RectTransform::_sizeDelta)
        .Field("pivot", &RectTransform::_pivot);
  }

 private:
  static inline uint64_t _changes = 0;
  struct Fields {
    Vector2 anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot;
    bool operator==(const Fields&) const = default;
  };
  Fields Snapshot() const { return {_anchorMin, _anchorMax, _anchoredPosition, _sizeDelta, _pivot}; }
  // Counts the change when a setter moved anything, then writes the transform.
  void Commit(const Fields& before) {
    if (!(Snapshot() == before)) Changed();
    WriteTransform();
  }
  void Changed();
  // The root canvas above (or at) this rect, kept while Canvas::RootStamp() holds.
  mutable Canvas* _rootCanvas = nullptr;
  mutable uint64_t _rootCanvasStamp = ~uint64_t{0};
  // Folds a move made through the Transform into the anchored position.
  void Reconcile() const;
  Vector2 AnchorReference() const;
  void WriteTransform();

  Vector2 _anchorMin{0.5f, 0.5f};
  Vector2 _anchorMax{0.5f, 0.5f};
  mutable Vector2 _anchoredPosition{0, 0};
  Vector2 _sizeDelta{100, 100};
  Vector2 _pivot{0.5f, 0.5f};
  // The local x/y this component last wrote into the Transform.
  mutable Vector2 _written{0, 0};
  mutable bool _hasWritten = false;
};

}  // namespace engine
