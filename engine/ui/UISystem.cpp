#include "engine/ui/UISystem.h"

#include <limits>

#include "engine/input/GestureRecognizer.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/GpuDevice.h"
#include "engine/ui/UIGlBackend.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace engine {

PR_REGISTER(Canvas)
PR_REGISTER(RectMask2D)

namespace {

// Clamping first keeps a channel above 1 from spilling into its neighbour's byte. Adding a half
// rounds to nearest: 0.5 becomes 127.5, then 128.
uint32_t Pack(const Color& c) {
  auto b = [](float v) { return static_cast<uint32_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); };
  return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

// Hands each raw touch to the event system as it is dispatched.
class PointerFeed final : public GestureRecognizer {
 public:
  explicit PointerFeed(EventSystem& es) : _es(es) {}
  void OnEvent(const PointerEvent& e, bool) override {
    switch (e.action) {
      case PointerAction::Down: _es.PointerDown(e.fingerId, e.position); break;
      case PointerAction::Move: _es.PointerMove(e.fingerId, e.position); break;
      case PointerAction::Up: _es.PointerUp(e.fingerId, e.position); break;
      case PointerAction::Cancel: _es.PointerCancel(e.fingerId); break;
    }
  }

 private:
  EventSystem& _es;
};

// Rectangles are compared only when both sides are clipped; an unclipped batch's rectangle carries
// no meaning.
bool SameClip(const UIDrawBatch& b, bool clipped, const Rect& clip) {
  return b.clipped == clipped && (!clipped || b.clip == clip);
}

}  // namespace

// ---------------------------------------------------------------- Canvas

uint64_t Canvas::RootStamp() { return GameObject::parentChanges() + _changes; }

bool Canvas::isRootCanvas() const {
  const uint64_t stamp = RootStamp();
  if (stamp == _rootStamp) return _isRoot;
  _rootStamp = stamp;
  _isRoot = true;
  for (const GameObject* g = gameObject() ? gameObject()->parentObject() : nullptr; g && _isRoot; g = g->parentObject())
    if (const auto* c = g->GetComponent<Canvas>(); c && c->enabled()) _isRoot = false;
  return _isRoot;
}

Canvas* Canvas::RootOf(const GameObject* go) {
  Canvas* top = nullptr;
  for (const GameObject* g = go; g; g = g->parentObject())
    if (auto* c = g->GetComponent<Canvas>(); c && c->enabled()) top = c;
  return top;
}

const std::vector<Ref<Graphic>>& Canvas::drawOrder() const {
  static const std::vector<Ref<Graphic>> none;
  if (UISystem* ui = UISystem::Find()) ui->Settle();
  return _unseen ? none : _drawOrder;
}

void Canvas::NoteTreeChange(const GameObject* go) {
  if (Canvas* c = RootOf(go)) ++c->_treeChanges;
}

RectTransform* Canvas::rectTransform() const {
  if (!_rt && gameObject()) _rt = RectTransform::Ensure(gameObject());
  return _rt.get();
}

void Canvas::ForceUpdateCanvases() {
  if (UISystem* ui = UISystem::Find()) ui->UpdateLayout();
}

void Canvas::OnEnable() {
  ++_changes;
  if (Engine::Find()) UISystem::Get().Register(this);
}

void Canvas::OnDisable() {
  ++_changes;
  if (UISystem* ui = UISystem::Find()) ui->Unregister(this);
}

// ---------------------------------------------------------------- UISystem

UISystem::UISystem(Engine& engine)
    : _engine(engine),
      _tRect(&RectTransform::StaticType()),
      _tGraphic(&Graphic::StaticType()),
      _tGroup(&CanvasGroup::StaticType()),
      _tMask(&RectMask2D::StaticType()),
      _tGroup2(&HorizontalOrVerticalLayoutGroup::StaticType()),
      _tFitter(&ContentSizeFitter::StaticType()) {
  _engine.AddSystem(Phase::AfterLateUpdate, this, 100);
  _engine.AddSystem(Phase::Render, this, 100);
  Input& in = _engine.GetService<Input>();
  _feed = std::make_unique<PointerFeed>(eventSystem);
  in.AddGesture(_feed.get());
  // The lambda captures nothing; the event system travels as the context pointer, so the query
  // must be cleared before this object goes.
  in.SetOverUIQuery([](void* es, Vector2 p) { return static_cast<EventSystem*>(es)->ObjectUnder(p) != nullptr; },
                    &eventSystem);
}

UISystem::~UISystem() {
  if (Input* in = _engine.FindService<Input>()) in->SetOverUIQuery(nullptr, nullptr);
  _feed.reset();  // leaves the input's gesture list on its own
  _engine.RemoveSystem(this);
}

UISystem& UISystem::Get() { return Engine::Get().GetService<UISystem>(); }
UISystem* UISystem::Find() { return Engine::Find() ? Engine::Find()->FindService<UISystem>() : nullptr; }

Vector2 UISystem::screenSize() { return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }
void UISystem::SetScreenSize(Vector2 s) { Screen::SetSize(static_cast<int>(s.x + 0.5f), static_cast<int>(s.y + 0.5f)); }

void UISystem::Register(Canvas* c) {
  for (Canvas* x : _canvases)
    if (x == c) return;
  c->_enableSeq = ++_enables;
  _canvases.push_back(c);
  _rootsStamp = ~uint64_t{0};
}

void UISystem::Unregister(Canvas* c) {
  std::erase(_canvases, c);
  std::erase(_sorted, c);
  _rootsStamp = ~uint64_t{0};
}

bool UISystem::draws() const { return _backend || GpuDevice::current() != 0; }

void UISystem::Run(Phase phase) {
  if (phase == Phase::AfterLateUpdate) {
    // With nothing to draw on (headless) the canvases are laid out for the pointer
    // and the game's reads, and no geometry is made at all.
    if (draws()) {
      BuildDrawList();
    } else {
      UpdateLayout();
      _list.Clear();
    }
  } else if (phase == Phase::Render) {
    if (_backend) {
      _backend->Submit(_list, screenSize());
    } else if (GpuDevice::current() != 0) {
      if (!_gl) _gl = MakeUIGlBackend();
      _gl->Submit(_list, screenSize());
    }
  }
}

void UISystem::Gather() {
  const uint64_t stamp = Canvas::RootStamp();
  if (stamp == _rootsStamp) return;
  _rootsStamp = stamp;
  _sorted.clear();
  for (Canvas* c : _canvases) {
    if (c->isRootCanvas()) {
      _sorted.push_back(c);
    } else {
      // Changes under a nested canvas count on its root: one that is a root
      // again later is walked before its layout is kept.
      c->_layoutStamp = ~uint64_t{0};
      c->_unseen = false;
    }
  }
}

void UISystem::Sort(const Camera* cam) {
  // World-space canvases draw with the scene, overlays over it; within each, by
  // sorting order; world canvases of one order far to near from the camera (they
  // blend), overlays of one order in the order they were enabled. The order is
  // checked against fresh keys (one pass) and sorted only when a canvas's mode,
  // order or distance class moved it.
  const Vector3 eye = cam ? cam->transform()->position() : Vector3{0, 0, 0};
  const uint64_t layout = LayoutStamp();
  bool inOrder = true;
  for (size_t i = 0; i < _sorted.size(); ++i) {
    Canvas* c = _sorted[i];
    const bool world = c->isWorldSpace();
    float far = 0.0f;
    if (world && cam) {
      // A sign that stands still keeps its place; the squared distance orders alike.
      // (A canvas switched off keeps the place it last had.)
      if (c->isActiveAndEnabled()) Place(*c, layout);
      const Vector3 d = c->_viewPosition - eye;
      far = -glm::dot(d, d);
    }
    c->_sortKey = {world ? 0 : 1, c->sortingOrder, far, c->_enableSeq};
    if (i > 0 && _sorted[i - 1]->_sortKey > c->_sortKey) inOrder = false;
  }
  if (inOrder) return;
  // Insertion sort: nearly in order when it runs, and no allocation.
  for (size_t i = 1; i < _sorted.size(); ++i) {
    Canvas* v = _sorted[i];
    size_t j = i;
    while (j > 0 && _sorted[j - 1]->_sortKey > v->_sortKey) {
      _sorted[j] = _sorted[j - 1];
      --j;
    }
    _sorted[j] = v;
  }
}

void UISystem::LayoutRoot(Canvas& c) {
  RectTransform* rt = c.rectTransform();
  rt->UpdateLayout();
  if (c.renderMode == CanvasRenderMode::WorldSpace) {
    c._scaleFactor = 1.0f;
    c._sizedMoved = ~uint64_t{0};
    return;
  }
  const CanvasScaler* scaler = c.GetComponent<CanvasScaler>();
  const Vector2 screen = screenSize();
  const float f = scaler && scaler->enabled() ? scaler->ComputeScaleFactor(screen) : 1.0f;
  c._scaleFactor = f;
  // An overlay covers the screen whatever its parent: its world space is screen pixels.
  const Vector2 size = screen / f;
  if (rt->sizeDelta() != size) rt->SetSizeDelta(size);
  if (rt->pivot() != Vector2{0.5f, 0.5f}) rt->SetPivot({0.5f, 0.5f});
  Transform* t = c.transform();
  const Vector3 pos{screen.x * 0.5f, screen.y * 0.5f, 0};
  if (t->position() != pos) t->SetPosition(pos);
  if (t->rotation() != Quaternion{1, 0, 0, 0}) t->SetRotation({1, 0, 0, 0});
  const Transform* p = t->parent();
  const Vector3 ps = p ? p->lossyScale() : Vector3{1, 1, 1};
  const Vector3 scale{f / (ps.x != 0 ? ps.x : 1), f / (ps.y != 0 ? ps.y : 1), 1 / (ps.z != 0 ? ps.z : 1)};
  if (t->localScale() != scale) t->SetLocalScale(scale);
  rt->UpdateLayout();
  c._sizedScreen = screen;
  c._sizedScaler = scaler;
  c._sizedFactor = f;
  c._sizedMoved = t->changeStamp();
}

void UISystem::Walk(GameObject* go, const WalkState& in, Canvas& canvas, bool emit, bool isRoot) {
  if (!go->activeInHierarchy()) return;
  RectTransform* rt = nullptr;
  Graphic* g = nullptr;
  CanvasGroup* cg = nullptr;
  RectMask2D* mask = nullptr;
  const HorizontalOrVerticalLayoutGroup* layout = nullptr;
  const ContentSizeFitter* fitter = nullptr;
  for (const auto& comp : go->components()) {
    const TypeInfo& t = comp->GetType();
    if (&t == _tRect) rt = static_cast<RectTransform*>(comp.get());
    else if (&t == _tGroup) cg = static_cast<CanvasGroup*>(comp.get());
    else if (&t == _tMask) mask = static_cast<RectMask2D*>(comp.get());
    else if (&t == _tFitter) fitter = static_cast<const ContentSizeFitter*>(comp.get());
    else if (!g && t.IsA(*_tGraphic)) g = static_cast<Graphic*>(comp.get());
    else if (!layout && t.IsA(*_tGroup2)) layout = static_cast<const HorizontalOrVerticalLayoutGroup*>(comp.get());
  }
  if (rt && !isRoot) rt->UpdateLayout();
  if (fitter || layout) canvas._layoutGroups = true;  // sizes that follow their content
  if (rt && fitter && fitter->enabled()) fitter->Fit(*rt);
  if (rt && layout && layout->enabled()) layout->SetLayout(*rt);
  WalkState st = in;
  if (cg && cg->enabled()) st.alpha = cg->ignoreParentGroups ? cg->alpha : st.alpha * cg->alpha;
  if (mask && mask->enabled() && rt && !canvas.isWorldSpace()) {
    Vector3 w[4];
    rt->GetWorldCorners(w);
    Vector2 mn{w[0]}, mx{w[0]};
    for (const auto& p : w) {
      mn = glm::min(mn, Vector2(p));
      mx = glm::max(mx, Vector2(p));
    }
    const Rect r = Rect::MinMax(mn, mx);
    st.clip = st.clipped ? st.clip.Intersect(r) : r;
    st.clipped = true;
  }
  if (g && g->enabled()) {
    canvas._drawOrder.push_back(g);
    if (emit) Emit(*g, st, canvas);
  }
  for (const auto& child : go->children()) Walk(child.get(), st, canvas, emit, false);
}

void UISystem::Emit(Graphic& g, const WalkState& st, const Canvas& canvas) {
  Color col = g.color * g.tint();
  col.a *= st.alpha;
  if (col.a <= 0.0f) return;
  if (st.clipped && (st.clip.width <= 0 || st.clip.height <= 0)) return;
  const UIMesh& m = g.mesh();
  if (m.empty()) return;
  const Matrix4x4& M = g.transform()->localToWorldMatrix();
  Graphic::Emitted& e = g._emitted;
  if (!e.valid || e.meshVersion != g._meshVersion || e.color != col || e.matrix != M) {
    e.vertices.clear();
    Vector2 mn{std::numeric_limits<float>::max()}, mx{-std::numeric_limits<float>::max()};
    Vector3 lo{std::numeric_limits<float>::max()}, hi{-std::numeric_limits<float>::max()};
    for (const UIVertex& v : m.vertices) {
      const Vector4 p = M * Vector4(v.position.x, v.position.y, 0, 1);
      const Color vc = v.ownColor ? Color(v.color.r, v.color.g, v.color.b, v.color.a * col.a) : v.color * col;
      e.vertices.push_back({Vector3(p), v.uv, Pack(vc)});
      mn = glm::min(mn, Vector2(p));
      mx = glm::max(mx, Vector2(p));
      lo = glm::min(lo, Vector3(p));
      hi = glm::max(hi, Vector3(p));
    }
    e.bounds = Rect::MinMax(mn, mx);
    e.lo = lo;
    e.hi = hi;
    e.matrix = M;
    e.color = col;
    e.meshVersion = g._meshVersion;
    e.valid = true;
  }
  // Out of the camera's view (a sign far down the road, behind the phone): not drawn.
  if (canvas.isWorldSpace() && _cull && !_view.Visible(Bounds{e.lo, e.hi})) return;
  Rect bounds = e.bounds;
  if (st.clipped && !canvas.isWorldSpace()) {
    if (!bounds.Overlaps(st.clip)) return;  // scrolled out of its view: nothing to draw
    bounds = bounds.Intersect(st.clip);
  }
  const auto base = static_cast<uint32_t>(_list.vertices.size());
  _list.vertices.insert(_list.vertices.end(), e.vertices.begin(), e.vertices.end());
  Piece p;
  p.texture = g.mainTexture();
  p.firstIndex = static_cast<uint32_t>(_list.indices.size());
  p.indexCount = static_cast<uint32_t>(m.indices.size());
  p.clipped = st.clipped;
  p.clip = st.clip;
  p.bounds = bounds;
  p.order = static_cast<int>(_pieces.size());
  _pieces.push_back(p);
  for (uint32_t i : m.indices) _list.indices.push_back(base + i);
}

void UISystem::FlushCanvas(Canvas& canvas) {
  if (_pieces.empty()) return;
  // Elements that do not overlap may be drawn in any order: each piece goes one
  // level above the highest overlapping piece before it that cannot share its
  // batch, then pieces are drawn level by level, grouped by texture, so a menu of
  // many small images and labels is a few draw calls instead of one per switch.
  // World-space canvases keep their order (their bounds are not in one plane).
  const size_t n = _pieces.size();
  const uint32_t first = _pieces.front().firstIndex;  // emitted in order: the lowest
  // A menu that stands still gives the same pieces every frame: they take the levels
  // they had, without comparing every pair again.
  std::vector<Canvas::Level>& kept = canvas._levels;
  bool asBefore = !canvas.isWorldSpace() && kept.size() == n;
  for (size_t i = 0; asBefore && i < n; ++i) {
    const Piece& p = _pieces[i];
    const Canvas::Level& k = kept[i];
    asBefore = k.texture == p.texture && k.clipped == p.clipped && (!p.clipped || k.clip == p.clip) && k.bounds == p.bounds;
  }
  if (asBefore) {
    for (size_t i = 0; i < n; ++i) {
      _pieces[i].depth = kept[i].depth;
      _pieces[i].group = kept[i].group;
    }
  } else if (!canvas.isWorldSpace()) {
    for (size_t i = 0; i < n; ++i) {
      Piece& pi = _pieces[i];
      int depth = 0;
      for (size_t j = 0; j < i; ++j) {
        const Piece& pj = _pieces[j];
        if (pj.depth + 1 <= depth) continue;  // cannot raise it
        if (!pi.bounds.Overlaps(pj.bounds)) continue;
        const bool same = pj.texture == pi.texture && pj.clipped == pi.clipped && (!pi.clipped || pj.clip == pi.clip);
        depth = std::max(depth, pj.depth + (same ? 0 : 1));
      }
      pi.depth = depth;
      // Within a level, batches come in the order their first element was drawn,
      // so the result is the same on every run.
      pi.group = pi.order;
      for (size_t j = 0; j < i; ++j) {
        const Piece& pj = _pieces[j];
        if (pj.depth == depth && pj.texture == pi.texture && pj.clipped == pi.clipped &&
            (!pi.clipped || pj.clip == pi.clip)) {
          pi.group = pj.group;
          break;
        }
      }
    }
    if (kept.capacity() < _pieces.capacity()) kept.reserve(_pieces.capacity());  // grows when the pieces do
    kept.resize(n);
    for (size_t i = 0; i < n; ++i) {
      const Piece& p = _pieces[i];
      kept[i] = {p.texture, p.clipped, p.clip, p.bounds, p.depth, p.group};
    }
  }
  if (!canvas.isWorldSpace()) {
    std::sort(_pieces.begin(), _pieces.end(), [](const Piece& a, const Piece& b) {
      if (a.depth != b.depth) return a.depth < b.depth;
      if (a.group != b.group) return a.group < b.group;
      return a.order < b.order;
    });
  }
  // Rewrite this canvas's indices in draw order and cut them into batches.
  _scratch.clear();
  for (const Piece& p : _pieces)
    _scratch.insert(_scratch.end(), _list.indices.begin() + p.firstIndex,
                    _list.indices.begin() + p.firstIndex + p.indexCount);
  std::copy(_scratch.begin(), _scratch.end(), _list.indices.begin() + first);
  uint32_t at = first;
  for (const Piece& p : _pieces) {
    UIDrawBatch* last = _list.batches.empty() ? nullptr : &_list.batches.back();
    if (!last || last->canvas != &canvas || last->texture != p.texture || !SameClip(*last, p.clipped, p.clip)) {
      UIDrawBatch b;
      b.texture = p.texture;
      b.firstIndex = at;
      b.worldSpace = canvas.isWorldSpace();
      b.clipped = p.clipped;
      b.clip = p.clip;
      b.canvas = &canvas;
      _list.batches.push_back(b);
      last = &_list.batches.back();
    }
    last->indexCount += p.indexCount;
    at += p.indexCount;
  }
  _pieces.clear();
}

// A world-space canvas the camera cannot see, judged by the sphere around its own rect
// grown by its largest side each way (room for labels that overflow it): after its
// first pass it is neither laid out nor drawn until it comes into view, and nothing off
// screen can be touched. Its place is kept while the canvas stands where it stood and
// its rect holds (a change to the rect counts in its layout stamp): a sign by the road
// is then one sphere against the view a frame. A transform's change stamp moves
// whenever its world matrix may have moved since it was last read (it is marked
// dirty), so the stamp read with the matrix keys it.
void UISystem::Place(Canvas& c, uint64_t layoutStamp) const {
  const Transform* t = c.transform();
  const uint64_t stamp = layoutStamp + c._treeChanges;
  if (stamp == c._viewStamp && t->changeStamp() == c._viewMoved) return;
  const Matrix4x4& m = t->localToWorldMatrix();
  const Rect r = c.rectTransform()->rect();
  const float grow = std::max(r.width, r.height);
  const Vector2 mid = r.center();
  const Vector3 half{r.width * 0.5f + grow, r.height * 0.5f + grow, grow};
  const float scale = std::max({glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2]))});
  c._viewCentre = Vector3(m * Vector4(mid.x, mid.y, 0, 1));
  c._viewRadius = glm::length(half) * scale;
  c._viewPosition = t->position();
  c._viewMoved = t->changeStamp();
  c._viewStamp = stamp;
}

bool UISystem::OutOfView(const Canvas& c) const {
  // Laid out once whatever, when it is made: what its layout keeps is then in place.
  if (!_cull || !c.isWorldSpace() || !c._laidOut) return false;
  for (const Vector4& p : _planes)
    if (glm::dot(Vector3(p), c._viewCentre) + p.w < -c._viewRadius) return true;
  return false;
}

bool UISystem::SizedAsBefore(const Canvas& c) {
  if (c._sizedMoved != c.transform()->changeStamp() || c._sizedScreen != screenSize()) return false;
  // The scaler found at that sizing: asked only while the canvas's tree is as its last
  // walk left it (a scaler added or removed counts as a change under the canvas).
  const CanvasScaler* scaler = c._sizedScaler.get();
  const float f = scaler && scaler->enabled() ? scaler->ComputeScaleFactor(c._sizedScreen) : 1.0f;
  return f == c._sizedFactor;
}

void UISystem::See(const Camera* cam) {
  _cull = cam != nullptr;
  if (!cam) return;
  _view = Frustum(cam->projectionMatrix() * cam->worldToCameraMatrix());
  for (int k = 0; k < 6; ++k) {
    const float n = glm::length(Vector3(_view.planes[k]));
    _planes[k] = n > 0 ? _view.planes[k] / n : Vector4(0, 0, 0, 1);  // a degenerate plane cuts nothing
  }
}

void UISystem::Settle() {
  if (!_owed) return;
  _owed = false;
  const Camera* cam = Camera::main();
  See(cam);
  Sort(cam);
  // The view test of the pass, made now: a kept list the camera cannot see is not
  // shown (it is not let go either, so nothing is walked again for it).
  for (Canvas* c : _sorted) c->_unseen = c->isActiveAndEnabled() && OutOfView(*c);
}

void UISystem::Pass(bool emit) {
  // Drawn, the order and the view serve the list: made now. With nothing to draw,
  // they serve the pointer and the canvases' readers only, and are made when first
  // asked (Settle); a world canvas that changed is then laid out wherever it stands,
  // once, rather than the camera asked every pass whether it came into view.
  Gather();
  _owed = !emit;
  if (emit) {
    const Camera* cam = Camera::main();
    See(cam);
    Sort(cam);
  }
  // A label drawn late in the pass may grow the glyph atlas under the labels drawn
  // before it: the pass then runs once more, so no frame shows stale glyphs.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const uint32_t atlas = emit ? Font::atlasGeneration() : 0;  // only a drawn label grows the atlas
    if (emit) _list.Clear();
    for (Canvas* c : _sorted) {
      c->_unseen = false;
      if (!c->isActiveAndEnabled() || (emit && OutOfView(*c))) {
        c->_drawOrder.clear();
        c->_layoutStamp = ~uint64_t{0};
        continue;
      }
      // Laid out only: a tree without layout groups or fitters whose rects, objects
      // and graphics are as they were at its last walk keeps what that walk left. A
      // world-space root's own rect is part of that state; an overlay's follows the
      // screen and its scaler, so it is sized first.
      const auto kept = [&] {
        return !emit && c->_laidOut && !c->_layoutGroups && c->_layoutStamp == LayoutStamp() + c->_treeChanges;
      };
      if (kept() && (c->isWorldSpace() || SizedAsBefore(*c))) continue;
      LayoutRoot(*c);
      if (!c->isWorldSpace() && kept()) continue;
      c->_laidOut = true;
      c->_drawOrder.clear();
      c->_layoutGroups = false;
      c->_walked = true;
      Walk(c->gameObject(), WalkState{}, *c, emit, true);
      if (emit) FlushCanvas(*c);
    }
    if (!emit || atlas == Font::atlasGeneration()) break;
  }
  // What the walks themselves set (a layout group placing its children, a root sized
  // to the screen) is part of the state they leave.
  const uint64_t stamp = LayoutStamp();
  for (Canvas* c : _sorted)
    if (c->_walked) {
      c->_walked = false;
      c->_layoutStamp = stamp + c->_treeChanges;
    }
}

uint64_t UISystem::LayoutStamp() { return RectTransform::changes() + Canvas::_changes + Graphic::_made; }

// A layout-only pass leaves the draw list as the last build made it.
void UISystem::UpdateLayout() { Pass(false); }
void UISystem::BuildDrawList() { Pass(true); }

}  // namespace engine
