// The UI tests' fixture: an engine with a screen of a chosen size, and helpers that
// build canvases and rects in code.
#pragma once
#include "support/EngineFixture.h"

#include "engine/ui/UI.h"

namespace phonerun_test {

using engine::Vector2;
using engine::Vector3;

class UITest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Screen(1248, 2688);  // the reference screen unless a test says otherwise
  }
  engine::UISystem& ui() { return engine::UISystem::Get(); }

  void Screen(float w, float h) { ui().SetScreenSize({w, h}); }

  engine::Canvas* MakeCanvas(float match = 0.0f, int sortingOrder = 0, std::string_view name = "Canvas") {
    auto* go = Make(name);
    auto* c = go->AddComponent<engine::Canvas>();
    c->sortingOrder = sortingOrder;
    auto* s = go->AddComponent<engine::CanvasScaler>();
    s->matchWidthOrHeight = match;
    return c;
  }

  // A rect under `parent` with point anchors at `anchor`, the given size and position.
  engine::RectTransform* MakeRect(engine::Component* parent, Vector2 anchor, Vector2 size, Vector2 pos = {0, 0},
                                  std::string_view name = "Rect") {
    auto* go = Make(name, parent->transform());
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
  }
  template <class T>
  T* MakeUI(engine::Component* parent, Vector2 anchor, Vector2 size, Vector2 pos = {0, 0},
            std::string_view name = "UI") {
    return MakeRect(parent, anchor, size, pos, name)->gameObject()->AddComponent<T>();
  }
  // A rect filling its parent.
  engine::RectTransform* MakeStretched(engine::Component* parent, std::string_view name = "Fill") {
    auto* rt = MakeRect(parent, {0, 0}, {0, 0}, {0, 0}, name);
    rt->SetAnchors({0, 0}, {1, 1});
    return rt;
  }

  // Screen-space centre of a rect.
  static Vector2 Centre(const engine::RectTransform* rt) {
    Vector3 c[4];
    rt->GetWorldCorners(c);
    return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
  }

  void Tap(Vector2 at, int id = 0) {
    ui().eventSystem.PointerDown(id, at);
    ui().eventSystem.PointerUp(id, at);
  }

};

}  // namespace phonerun_test
