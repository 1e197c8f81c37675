// Canvas: the root of a UI tree. A screen-overlay canvas covers the screen (its
// world space is screen pixels, origin bottom-left, y up) and is drawn over the
// 3D scene; a world-space canvas is a rect in the 3D world (the app buttons on the
// phone's own screen), drawn with the scene and hit through the camera ray. Higher
// sortingOrder draws later and is hit first. Canvases nested inside another canvas
// are part of their root's tree. ScreenSpaceCamera is drawn and hit as an overlay.
#pragma once
#include <cstdint>
#include <tuple>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/render/Mesh.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class CanvasRenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };
template <>
struct EnumNames<CanvasRenderMode> {
  static constexpr const char* names[] = {"ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace"};
};

class CanvasScaler;
class Graphic;
class RectTransform;
class Texture2D;

class Canvas final : public Behaviour {
  PR_OBJECT(Canvas, Behaviour)
  // With a canvas about, changes to objects count on the root canvas above them.
  Canvas() {
    ++_changes;
    GameObject::SetTreeListener(&Canvas::NoteTreeChange);
  }
  ~Canvas() override { ++_changes; }

  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;

  // Screen pixels per canvas unit, set by the canvas's scaler each layout (1 without one).
  float scaleFactor() const { return _scaleFactor; }
  // No enabled canvas above it. Kept until an object moves under another parent or a
  // canvas comes, goes, or is switched on or off.
  bool isRootCanvas() const;
  bool isWorldSpace() const { return renderMode == CanvasRenderMode::WorldSpace; }
  RectTransform* rectTransform() const;

  // Lays out every canvas now, so rects and positions read right after reflect
  // the changes made this frame.
  static void ForceUpdateCanvases();

  // The graphics of this canvas in draw order, as of the last layout pass (those
  // destroyed since test false); none while the camera cannot see a world canvas.
  const std::vector<Ref<Graphic>>& drawOrder() const;

  static void DeclareFields(FieldBuilder<Canvas>& f) {
    f.Field("renderMode", &Canvas::renderMode).Field("sortingOrder", &Canvas::sortingOrder);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class UISystem;
  friend class RectTransform;
  // The root canvas at or above `go` (the topmost enabled canvas), or null.
  static Canvas* RootOf(const GameObject* go);
  // An object, its components or its children changed (GameObject's tree listener):
  // counts on the root canvas above it, if any.
  static void NoteTreeChange(const GameObject* go);
  // Changes under this canvas as a root (rects set, objects switched, given or rid of
  // components, moved in or out): its layout is kept while these and the global
  // UISystem::LayoutStamp() hold.
  uint64_t _treeChanges = 0;
  // What a root status depends on besides the objects' parents: canvases made,
  // destroyed, enabled or disabled anywhere.
  static inline uint64_t _changes = 0;
  static uint64_t RootStamp();
  float _scaleFactor = 1.0f;
  std::vector<Ref<Graphic>> _drawOrder;
  mutable uint64_t _rootStamp = ~uint64_t{0};
  mutable bool _isRoot = true;
  uint64_t _enableSeq = 0;
  bool _laidOut = false;  // has had one layout pass
  bool _layoutGroups = false;  // its tree holds a layout group or a fitter (laid out every pass)
  bool _walked = false;        // walked in the pass under way
  // A world canvas the camera could not see when the view test owed by a pass that
  // drew nothing was made (UISystem::Settle): its kept list is not shown to the pointer.
  bool _unseen = false;
  uint64_t _layoutStamp = ~uint64_t{0};  // UISystem::LayoutStamp() + _treeChanges after its last walk
  // A world-space canvas's place for the pass: its world position (the sort's distance
  // key) and the sphere around its rect grown for the view test, as of its transform's
  // change stamp and its layout stamp.
  Vector3 _viewPosition{0, 0, 0};
  Vector3 _viewCentre{0, 0, 0};
  float _viewRadius = 0;
  uint64_t _viewMoved = ~uint64_t{0};
  uint64_t _viewStamp = ~uint64_t{0};
  // An overlay as its last sizing left it: the screen, its scaler and the scale factor,
  // and its transform's change stamp then (none: sized again).
  Vector2 _sizedScreen{0, 0};
  Ref<CanvasScaler> _sizedScaler;
  float _sizedFactor = 0;
  uint64_t _sizedMoved = ~uint64_t{0};
  // How its last drawn list was levelled (FlushCanvas): each piece's texture, clip and
  // bounds, and the level and group they gave it. The same pieces level the same way.
  struct Level {
    const Texture2D* texture = nullptr;
    bool clipped = false;
    Rect clip;
    Rect bounds;
    int depth = 0;
    int group = 0;
  };
  std::vector<Level> _levels;
  mutable Ref<RectTransform> _rt;  // when it was last enabled: overlays of one order draw in this order
  std::tuple<int, int, float, uint64_t> _sortKey{};
};

}  // namespace engine
