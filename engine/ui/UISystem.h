// UISystem: the per-engine service behind every canvas. It hears every touch from
// the input service (in order, beside the gesture recognizers) and answers the
// input's "is this point over the UI?" question. After LateUpdate it lays
// out each canvas (rect transforms write their transforms, canvas scalers set the
// factor) and batches the canvases' graphics, in draw order, into one draw list
// of textured triangles; the render phase hands the list to the renderer's UI
// backend. Steady frames allocate nothing, and work is kept while nothing changed:
// - the canvas order (_sorted): roots are gathered again only when Canvas::RootStamp()
//   moves (an object moved under another parent, a canvas made, destroyed, enabled or
//   disabled); each frame the sort keys (mode, order, distance, enable order) are
//   refreshed and the list re-sorted only if they are out of order. A canvas caches
//   its own root status on the same stamp. A pass that draws nothing leaves the
//   order and the view test to the first who asks (Settle: the pointer, or a reader
//   of sortedCanvases() or Canvas::drawOrder()), since nothing else needs them then;
//   such a pass lays a world canvas that changed out wherever it stands, once.
// - a graphic's mesh (Graphic::mesh) is rebuilt only when its rect, its effects or
//   its subclass's state (StateChanged: text, font, fill, sprite...) changed, or
//   SetVerticesDirty was called; each rebuild bumps its mesh version.
// - a graphic's batched vertices (Graphic::_emitted) are made again only when its
//   mesh version, its colour (times tint and group alpha) or its transform changed;
//   otherwise they are copied into the list. World-space graphics outside the main
//   camera's view are left out, and a world-space canvas well out of it (OutOfView)
//   is not even laid out until it comes into view. The sphere it is judged by and its
//   position (the sort's distance key) are kept while its transform's change stamp and
//   its layout stamp (below) hold (Place), so a sign that stands still costs one
//   sphere against the view's six planes a frame.
// - with nothing to draw on (no backend, no GL context: headless) canvases are laid
//   out for the pointer and the game's reads, and no geometry is made at all; a
//   canvas whose tree has no layout group or fitter is walked again only when its
//   layout stamp moved since its last walk (a pass that draws always walks). That
//   stamp is LayoutStamp() (rare changes that may touch any tree: rect transforms,
//   graphics or canvases made or destroyed, a rect under no canvas set) plus the
//   canvas's own count of changes under it (Canvas::_treeChanges): a rect setter
//   that changed a value counts on the root canvas above its rect (kept on the rect
//   while Canvas::RootStamp() holds), and GameObject's tree listener counts an object
//   switched, a behaviour enabled, a component added or destroyed, a child destroyed
//   (on its parent) and a move (at the old place and the new) on the root canvas
//   above the object, found upward from it. So the chat app's characters, changing
//   every frame under the phone's screen, leave the menus and the road's signs as
//   they were. A canvas nested under another counts nothing of its own: when the
//   roots are gathered again it is marked unwalked, so it is walked when it is a
//   root again. A world-space root whose stamp holds is not even sized (its rect is
//   part of that state); nor is an overlay whose screen, scale factor and transform's
//   change stamp are as its last sizing left them (SizedAsBefore), since those are
//   what sizing it follows.
// A new kind of graphic state (a fitted text size, say) belongs in its StateChanged.
#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/EventSystem.h"
#include "engine/render/Frustum.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/UIMesh.h"

namespace engine {

class Camera;
class Canvas;
class GestureRecognizer;
class Graphic;
class TypeInfo;
class Texture2D;

struct UIDrawBatch {
  Ref<Texture2D> texture;  // tests false if the texture went with an object destroyed this frame
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  bool worldSpace = false;
  bool clipped = false;
  Rect clip;  // screen pixels, when clipped
  const Canvas* canvas = nullptr;
};

struct UIDrawList {
  std::vector<UIDrawVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<UIDrawBatch> batches;  // world-space canvases first, then overlays, each in sorting order
  void Clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
  }
};

// What the renderer implements to draw the list: world-space batches with the
// scene's camera, overlay batches over everything in screen pixels.
class UIRenderBackend {
 public:
  virtual ~UIRenderBackend() = default;
  virtual void Submit(const UIDrawList& list, Vector2 screenSize) = 0;
};

class UISystem final : public Service, public System {
 public:
  explicit UISystem(Engine& engine);
  ~UISystem() override;

  // The service of the current engine (created on first use) / only if it exists.
  static UISystem& Get();
  static UISystem* Find();

  // The screen in pixels (engine::Screen, which the window or offscreen target sets).
  static Vector2 screenSize();
  // Sets engine::Screen (tests, tools).
  static void SetScreenSize(Vector2 s);

  // Lays out every canvas (rects, scale factors, draw order) without batching.
  void UpdateLayout();
  // Lays out and batches every canvas into drawList().
  void BuildDrawList();
  const UIDrawList& drawList() const { return _list; }
  // Root canvases in draw order, as of the last layout (a pass that drew nothing
  // leaves the order to be made here, when first asked).
  const std::vector<Canvas*>& sortedCanvases() {
    Settle();
    return _sorted;
  }
  // Makes what a pass that drew nothing left owed: the world canvases' order from the
  // camera and which of them it cannot see. Only the pointer and the canvases'
  // readers need these when nothing draws, and rarely in a frame.
  void Settle();

  // Draws the list; unset, the GL backend is used whenever the renderer has a context.
  void SetBackend(UIRenderBackend* backend) { _backend = backend; }
  // Whether the frame's list is drawn (a backend set, or a GL context): without one
  // the frame lays the canvases out and builds no geometry.
  bool draws() const;

  EventSystem eventSystem{*this};

  void Run(Phase phase) override;

 private:
  friend class Canvas;
  void Register(Canvas* c);
  void Unregister(Canvas* c);
  // Gathers the root canvases again when a canvas or an object's parent changed.
  void Gather();
  void Sort(const Camera* cam);
  // Takes the camera's view for the pass (no camera: nothing is left out).
  void See(const Camera* cam);
  void LayoutRoot(Canvas& c);
  struct WalkState {
    float alpha = 1;
    bool clipped = false;
    Rect clip;
  };
  void Walk(GameObject* go, const WalkState& st, Canvas& canvas, bool emit, bool isRoot);
  void Emit(Graphic& g, const WalkState& st, const Canvas& canvas);
  void Pass(bool emit);
  void FlushCanvas(Canvas& canvas);
  // Brings a world-space canvas's position and view sphere up to date (kept while its
  // transform's change stamp and its layout stamp hold).
  void Place(Canvas& c, uint64_t layoutStamp) const;
  bool OutOfView(const Canvas& c) const;
  // Whether an overlay's sizing would change nothing: the screen, its scale factor and
  // its transform are as its last sizing left them.
  static bool SizedAsBefore(const Canvas& c);
  // Moves whenever any laid-out tree may have changed: rect transforms made or
  // destroyed, a rect under no canvas set, canvases or graphics made or destroyed,
  // canvases switched (what changes under one canvas counts on that canvas).
  static uint64_t LayoutStamp();
  // The main camera's view of the world, for leaving out world-space graphics it
  // cannot see (set at the start of each batching pass).
  Frustum _view{Matrix4x4(1.0f)};
  Vector4 _planes[6];  // the view's planes with unit normals, for the canvases' spheres
  bool _cull = false;
  // One graphic's triangles as emitted, before the canvas is cut into batches.
  struct Piece {
    const Texture2D* texture = nullptr;
    uint32_t firstIndex = 0, indexCount = 0;
    bool clipped = false;
    Rect clip;
    Rect bounds;  // screen pixels
    int depth = 0;
    int order = 0;
    int group = 0;  // order of the first piece of its level that it batches with
  };
  std::vector<Piece> _pieces;
  std::vector<uint32_t> _scratch;

  Engine& _engine;
  std::vector<Canvas*> _canvases;
  std::vector<Canvas*> _sorted;
  uint64_t _rootsStamp = ~uint64_t{0};  // Canvas::RootStamp() when _sorted's members were gathered
  bool _owed = false;  // the order and the view test, left by a pass that drew nothing (Settle)
  uint64_t _enables = 0;
  UIDrawList _list;
  UIRenderBackend* _backend = nullptr;
  std::unique_ptr<UIRenderBackend> _gl;
  std::unique_ptr<GestureRecognizer> _feed;  // touches from engine/input
  const TypeInfo* _tRect;
  const TypeInfo* _tGraphic;
  const TypeInfo* _tGroup;
  const TypeInfo* _tMask;
  const TypeInfo* _tGroup2;  // layout groups
  const TypeInfo* _tFitter;
};

}  // namespace engine
