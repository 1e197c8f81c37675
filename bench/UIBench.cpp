// The UI toolkit per frame: one overlay canvas of 200 elements (rows of a panel,
// a label, a button, a radial gauge and a badge, stacked by a column inside a
// clipped scroll view)
// laid out and batched into the draw list each frame, headless, for a backend that
// takes the list and draws nothing (so the batching runs as it does on screen). Reports CPU per
// frame and heap allocations per frame: 0 when nothing changes; the animated
// variant moves the view, fills the gauges and rewrites one label every frame.
#include <benchmark/benchmark.h>

#include <string>

#include "AllocCounter.h"
#include "engine/core/Core.h"
#include "engine/ui/UI.h"

namespace {

using namespace engine;

struct Menu {
  ScrollRect* scroll = nullptr;
  std::vector<Image*> gauges;
  Text* counter = nullptr;
  int elements = 0;
};

RectTransform* Rect(Transform* parent, Vector2 anchor, Vector2 size, Vector2 pos) {
  auto* rt = GameObject::Create("E", parent)->AddComponent<RectTransform>();
  rt->SetAnchors(anchor, anchor);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  return rt;
}

Menu BuildMenu() {
  Menu m;
  auto* root = GameObject::Create("Canvas");
  root->AddComponent<Canvas>();
  root->AddComponent<CanvasScaler>();
  Texture2D* tex = new Texture2D(64, 64);  // lives for the program, like a loaded sprite
  static auto panel = Sprite::Create(tex, {0, 0, 64, 64}, {0.5f, 0.5f}, {20, 20, 20, 20});
  RectTransform* view = Rect(root->transform(), {0.5f, 0.5f}, {1100, 2400}, {0, 0});
  view->gameObject()->AddComponent<RectMask2D>();
  m.scroll = view->gameObject()->AddComponent<ScrollRect>();
  RectTransform* content = Rect(view->transform(), {0, 1}, {0, 40 * 130.0f}, {0, 0});
  content->SetAnchors({0, 1}, {1, 1});
  content->SetPivot({0.5f, 1});
  m.scroll->content = content;
  // The rows are stacked by a column that sizes the content, as the win menu's road is.
  auto* column = content->gameObject()->AddComponent<VerticalLayoutGroup>();
  column->spacing = 10;
  column->childAlignment = TextAnchor::UpperCenter;
  content->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
  for (int i = 0; i < 40; ++i) {
    RectTransform* row = Rect(content->transform(), {0.5f, 1}, {1060, 120}, {0, 0});
    auto* bg = row->gameObject()->AddComponent<Image>();
    bg->sprite = panel.get();
    bg->type = ImageType::Sliced;
    RectTransform* label = Rect(row->transform(), {0, 0.5f}, {500, 100}, {280, 0});
    auto* t = label->gameObject()->AddComponent<Text>();
    t->text = "Level " + std::to_string(i + 1);
    t->fontSize = 48;
    if (i == 0) m.counter = t;
    RectTransform* btn = Rect(row->transform(), {1, 0.5f}, {220, 90}, {-300, 0});
    btn->gameObject()->AddComponent<Image>()->sprite = panel.get();
    btn->gameObject()->AddComponent<Button>();
    RectTransform* gauge = Rect(row->transform(), {1, 0.5f}, {90, 90}, {-120, 0});
    auto* g = gauge->gameObject()->AddComponent<Image>();
    g->type = ImageType::Filled;
    g->SetFillAmount(0.4f);
    m.gauges.push_back(g);
    Rect(row->transform(), {1, 0.5f}, {40, 40}, {-40, 0})->gameObject()->AddComponent<Image>();
    m.elements += 5;
  }
  return m;
}

// Takes the list as a renderer would, and draws nothing.
class NullBackend final : public UIRenderBackend {
 public:
  void Submit(const UIDrawList&, Vector2) override {}
};

void Run(benchmark::State& state, bool animate) {
  Engine eng;
  NullBackend backend;
  UISystem::Get().SetBackend(&backend);
  Menu menu = BuildMenu();
  std::string caption;
  caption.reserve(64);
  for (int i = 0; i < 10; ++i) eng.Step(1.0f / 60.0f);  // warm up: Start, meshes, glyphs, list growth
  uint64_t allocs = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    if (animate) {
      const float t = static_cast<float>(frames % 120) / 120.0f;
      menu.scroll->SetVerticalNormalizedPosition(1.0f - t);
      for (Image* g : menu.gauges) g->SetFillAmount(t);
      caption = "Level ";
      caption += static_cast<char>('0' + frames % 10);
      menu.counter->text = caption;
    }
    const uint64_t before = phonerun_bench::AllocationCount();
    eng.Step(1.0f / 60.0f);
    allocs += phonerun_bench::AllocationCount() - before;
    ++frames;
  }
  const auto& list = UISystem::Get().drawList();
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(frames));
  state.counters["elements"] = menu.elements;
  state.counters["batches"] = static_cast<double>(list.batches.size());
  state.counters["vertices"] = static_cast<double>(list.vertices.size());
  UISystem::Get().SetBackend(nullptr);
}

void BM_UICanvas200Steady(benchmark::State& state) { Run(state, false); }
void BM_UICanvas200Animated(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_UICanvas200Steady)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_UICanvas200Animated)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
