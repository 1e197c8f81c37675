/*
 * Lays out the active children of the app area as a grid, worked out afresh on each call from
 * their count and the area's size. Arrange counts the children, Cells picks the columns and sizes,
 * and Place writes them to each button and its tap child. Pictures and tap areas have separate row
 * heights, so their centres can drift apart further down the screen.
 */
#include "game/apps/AppGrid.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Tovrin {

PR_REGISTER(AppGrid)

namespace {
bool Placed(const engine::GameObject* c) { return c->activeSelf() && !c->isDestroyed(); }
}  // namespace

// Tries each column count and keeps the one whose tap cell has the largest shorter side, with
// height scaled by rowLook; a tie keeps fewer columns. With the defaults and 4 buttons on 660 x
// 1360, two columns give 420 x 670 cells and a side of 420, against about 251 for one column and
// 280 for three.
AppGrid::Layout AppGrid::Cells(int count, float width, float height) const {
  const int n = std::max(1, count);
  const float zoneW = std::max(1.0f, width + 2.0f * bleed);
  const float zoneH = std::max(1.0f, height - top + bleed);
  const float look = std::clamp(rowLook, 0.1f, 1.0f);
  Layout best;
  float bestSide = -1.0f;
  for (int c = 1; c <= std::max(1, maxColumns); ++c) {
    const int rows = (n + c - 1) / c;
    const float w = zoneW / static_cast<float>(c);
    const float h = std::min(zoneH / static_cast<float>(rows), w * std::max(1.0f, maxTapAspect));
    const float side = std::min(w, h * look);  // the shorter side, as the player sees it
    if (side > bestSide) {
      bestSide = side;
      best.columns = c;
      best.tap = engine::Vector2(w, h);
    }
  }
  // The pictures keep to the screen itself, clear of the status strip and the home bar.
  const int rows = (n + best.columns - 1) / best.columns;
  best.row = std::min(best.tap.y, std::max(1.0f, height - top - bottom) / static_cast<float>(rows));
  // For those 4 buttons the row is 590 high, so the picture is min(420, 590) - 50 = 370.
  best.picture = std::clamp(std::min(best.tap.x, best.row) - spacing, 1.0f, maxCell);
  return best;
}

void AppGrid::Place(engine::GameObject* button, engine::Vector2 at, engine::Vector2 tapAt, const Layout& l) const {
  auto* rt = button->GetComponent<engine::RectTransform>();
  if (!rt) return;
  const engine::Vector2 anchor(0.5f, 1.0f), mid(0.5f, 0.5f), size(l.picture, l.picture);
  if (rt->anchorMin() != anchor || rt->anchorMax() != anchor) rt->SetAnchors(anchor, anchor);
  if (rt->pivot() != mid) rt->SetPivot(mid);
  if (rt->sizeDelta() != size) rt->SetSizeDelta(size);
  if (rt->anchoredPosition() != at) rt->SetAnchoredPosition(at);
  engine::Transform* tap = button->transform()->Find(TAP_AREA);
  auto* tapRt = tap ? tap->GetComponent<engine::RectTransform>() : nullptr;
  if (!tapRt) return;
  // An upgraded button is drawn larger; its tap area stays its cell's, clear of its neighbours'.
  const float grown = std::max(1.0f, button->transform()->localScale().x);
  // The tap rect stretches with the button, so this is the difference from the button's size,
  // divided by the scale that multiplies it back: at scale 1.25, 420 / 1.25 - 370 = -34 leaves
  // 336, which shows as 420.
  const engine::Vector2 around = l.tap / grown - size;
  const engine::Vector2 shift = (tapAt - at) / grown;
  const engine::Vector2 zero(0, 0), one(1, 1);
  if (tapRt->anchorMin() != zero || tapRt->anchorMax() != one) tapRt->SetAnchors(zero, one);
  if (tapRt->anchoredPosition() != shift) tapRt->SetAnchoredPosition(shift);
  if (tapRt->sizeDelta() != around) tapRt->SetSizeDelta(around);
}

void AppGrid::Arrange() {
  engine::Transform* t = transform();
  const int n = t->childCount();
  int count = 0;
  for (int i = 0; i < n; ++i) count += Placed(t->GetChild(i)->gameObject());
  if (count == 0) return;
  const auto* self = gameObject()->GetComponent<engine::RectTransform>();
  const engine::Vector2 area = self ? self->size() : engine::Vector2(660, 1360);
  const Layout l = Cells(count, area.x, area.y);
  const int cols = l.columns;
  const int lastRow = (count - 1) / cols;
  // Counts placed children only, so a hidden one leaves no gap in the grid.
  int k = 0;
  for (int i = 0; i < n; ++i) {
    engine::GameObject* c = t->GetChild(i)->gameObject();
    if (!Placed(c)) continue;
    const int col = k % cols, row = k / cols;
    ++k;
    // A last row that is not full is centred under the others.
    const int inRow = row == lastRow ? count - lastRow * cols : cols;
    const float rowWidth = static_cast<float>(inRow) * l.tap.x;
    // Centres the row on x = 0: two cells of 420 sit at -210 and 210, a lone last one at 0.
    const float x = -rowWidth * 0.5f + l.tap.x * (static_cast<float>(col) + 0.5f);
    const float r = static_cast<float>(row) + 0.5f;
    Place(c, engine::Vector2(x, -top - l.row * r), engine::Vector2(x, -top - l.tap.y * r), l);
  }
}

}  // namespace Tovrin
