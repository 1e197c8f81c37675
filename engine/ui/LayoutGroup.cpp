/*
 * Arranges the active children of a rect in a row or column and sizes a rect to fit them.
 * PreferredSize and SetLayout share one child filter and one preferred-size rule, so measuring and
 * placing agree on who takes part. SetLayout reads the rect's current size, so a ContentSizeFitter
 * on the same object has to run first for the children to be placed in the fitted rect. Axis 0 is
 * horizontal and 1 vertical throughout.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

PR_REGISTER(LayoutElement)
PR_REGISTER(VerticalLayoutGroup)
PR_REGISTER(HorizontalLayoutGroup)
PR_REGISTER(ContentSizeFitter)

namespace {

// A child's rect and layout element, found in one walk over its components (the
// layout pass runs every frame).
struct ChildParts {
  RectTransform* rt = nullptr;
  const LayoutElement* le = nullptr;
};
ChildParts PartsOf(const GameObject& g) {
  static const TypeInfo* tRect = &RectTransform::StaticType();
  static const TypeInfo* tElement = &LayoutElement::StaticType();
  ChildParts p;
  for (const auto& c : g.components()) {
    const TypeInfo* t = &c->GetType();
    if (t == tRect) p.rt = static_cast<RectTransform*>(c.get());
    else if (t == tElement) p.le = static_cast<const LayoutElement*>(c.get());
  }
  // A disabled element counts as absent, so its ignoreLayout flag has no effect either.
  if (p.le && !p.le->enabled()) p.le = nullptr;
  return p;
}

// The children that take part: active, with a rect, not ignoring layout.
template <class F>
void ForEachChild(const RectTransform& self, bool reverse, F&& f) {
  const auto& kids = self.gameObject()->children();
  // The count and the list reference are taken once, so the callback must not add or remove
  // children.
  const size_t n = kids.size();
  for (size_t k = 0; k < n; ++k) {
    const GameObject* g = kids[reverse ? n - 1 - k : k].get();
    if (!g->activeSelf() || g->isDestroyed()) continue;
    const ChildParts p = PartsOf(*g);
    if (!p.rt || (p.le && p.le->ignoreLayout)) continue;
    f(*p.rt, p.le);
  }
}

float Preferred(const RectTransform& rt, const LayoutElement* le, int a) {
  if (le) {
    const float p = a == 0 ? le->preferredWidth : le->preferredHeight;
    // Negative means not set; 0 is a real preference and does not fall back to the current size.
    if (p >= 0) return p;
  }
  return rt.size()[a];
}

float Lead(const RectOffset& p, int a) { return a == 0 ? p.left : p.top; }
float Trail(const RectOffset& p, int a) { return a == 0 ? p.right : p.bottom; }

}  // namespace

float HorizontalOrVerticalLayoutGroup::PreferredSize(const RectTransform& self, int a) const {
  const int main = axis();
  float total = 0;
  int n = 0;
  ForEachChild(self, false, [&](RectTransform& c, const LayoutElement* le) {
    const float p = Preferred(c, le, a);
    // Sizes add up along the layout direction and the largest one counts across it. A column with
    // heights 30 and 40, spacing 10 and padding 5 at both ends needs 90.
    total = a == main ? total + p : std::max(total, p);
    ++n;
  });
  if (a == main && n > 1) total += spacing * static_cast<float>(n - 1);
  return total + Lead(padding, a) + Trail(padding, a);
}

void HorizontalOrVerticalLayoutGroup::SetLayout(RectTransform& self) const {
  const int main = axis(), cross = 1 - main;
  const Vector2 size = self.size();
  const bool control[2] = {childControlWidth, childControlHeight};
  const bool expand[2] = {childForceExpandWidth, childForceExpandHeight};
  const float inner[2] = {size.x - padding.left - padding.right, size.y - padding.top - padding.bottom};
  // Alignment: column (left, centre, right) and row (upper, middle, lower) of the anchor.
  const int a = static_cast<int>(childAlignment);
  // For alignment value 5, 5 % 3 = 2 gives 1.0 (right) and 5 / 3 = 1 gives 0.5 (middle).
  const float along[2] = {(a % 3) * 0.5f, (a / 3) * 0.5f};  // 0 at the lead edge (left / top)

  int n = 0;
  float used = 0;
  ForEachChild(self, false, [&](RectTransform& c, const LayoutElement* le) {
    used += Preferred(c, le, main);
    ++n;
  });
  if (n == 0) return;
  used += spacing * static_cast<float>(n - 1);
  // Clamped at zero, so children that need more than the inner size start at the lead edge rather
  // than before it.
  const float spare = std::max(0.0f, inner[main] - used);
  // With 200 inside, two children preferring 50 and spacing 10, 90 is spare and each child grows
  // by 45.
  const float share = control[main] && expand[main] ? spare / static_cast<float>(n) : 0.0f;
  // Spare room goes either into the children or in front of them by the alignment, not both;
  // centred, the same 90 would start the row 45 further in.
  float pos = Lead(padding, main) + (share > 0 ? 0.0f : spare * along[main]);

  using Edge = RectTransform::Edge;
  const Edge leadEdge[2] = {Edge::Left, Edge::Top};
  ForEachChild(self, reverseArrangement, [&](RectTransform& c, const LayoutElement* le) {
    const float m = control[main] ? Preferred(c, le, main) + share : c.size()[main];
    // Across the layout, a controlled child fills the inner size when expanding and is otherwise
    // capped to it; an uncontrolled child keeps its size.
    const float x = control[cross] ? (expand[cross] ? inner[cross] : std::min(Preferred(c, le, cross), inner[cross]))
                                   : c.size()[cross];
    const float crossInset = Lead(padding, cross) + (inner[cross] - x) * along[cross];
    // Insets are measured from the left or top edge, so a growing pos moves a column's children
    // downwards.
    c.SetInsetAndSizeFromParentEdge(leadEdge[main], pos, m);
    c.SetInsetAndSizeFromParentEdge(leadEdge[cross], crossInset, x);
    pos += m + spacing;
  });
}

void ContentSizeFitter::Fit(RectTransform& self) const {
  const auto* group = gameObject()->GetComponent<HorizontalOrVerticalLayoutGroup>();
  // Without an enabled group there is nothing to measure, and the rect keeps its size.
  if (!group || !group->enabled()) return;
  if (horizontalFit == FitMode::PreferredSize)
    self.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, group->PreferredSize(self, 0));
  if (verticalFit == FitMode::PreferredSize)
    self.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, group->PreferredSize(self, 1));
}

}  // namespace engine
