/*
 * Lays out the child buttons as a grid of square cells that is worked out again on each late
 * update. Arrange counts the children that take a cell, asks Cells for the column count and cell
 * size that suit that number, then walks the children again in the same order to place them.
 */
#include "game/apps/AppGrid.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Tovrin {

PR_REGISTER(AppGrid)

namespace {
// Both passes of Arrange use this test, so the number that sizes the grid leaves out inactive and
// destroyed children just as the placing does.
bool Placed(const engine::GameObject* c) { return c->activeSelf() && !c->isDestroyed(); }
}  // namespace

void AppGrid::Cells(int count, float width, float height, int& columns, float& cell) const {
  columns = 1;
  cell = 0.0f;
  const int n = std::max(1, count);
  for (int c = 1; c <= std::max(1, maxColumns); ++c) {
    const int rows = (n + c - 1) / c;
    // The smaller of the width and height fits wins. With the default fields, 5 buttons in 660 x
    // 1360 give 200 for one column, 255 for two and about 153 for three, so two columns are
    // chosen. On a tie the smaller column count stays.
    const float fit = std::min((width - (c + 1) * spacing) / c, (height - top - rows * spacing) / rows);
    if (fit > cell) {
      cell = fit;
      columns = c;
    }
  }
  cell = std::clamp(cell, 1.0f, maxCell);
}

void AppGrid::Arrange() {
  engine::Transform* t = transform();
  const int n = t->childCount();
  int count = 0;
  for (int i = 0; i < n; ++i) count += Placed(t->GetChild(i)->gameObject());
  if (count == 0) return;
  const auto* self = gameObject()->GetComponent<engine::RectTransform>();
  const engine::Vector2 area = self ? self->size() : engine::Vector2(660, 1360);
  int cols = 1;
  float cell = maxCell;
  Cells(count, area.x, area.y, cols, cell);
  // For 5 buttons in 2 columns this is row 2, which holds 5 - 2 * 2 = 1 button, and that button's
  // x comes out as 0.
  const int lastRow = (count - 1) / cols;
  int k = 0;
  for (int i = 0; i < n; ++i) {
    engine::GameObject* c = t->GetChild(i)->gameObject();
    if (!Placed(c)) continue;
    auto* rt = c->GetComponent<engine::RectTransform>();
    if (!rt) continue;
    const int col = k % cols, row = k / cols;
    ++k;
    // A last row that is not full is centred under the others.
    const int inRow = row == lastRow ? count - lastRow * cols : cols;
    const float rowWidth = inRow * cell + (inRow - 1) * spacing;
    const engine::Vector2 at(-rowWidth * 0.5f + cell * 0.5f + col * (cell + spacing),
                             -top - cell * 0.5f - row * (cell + spacing));
    const engine::Vector2 anchor(0.5f, 1.0f), mid(0.5f, 0.5f), size(cell, cell);
    if (rt->anchorMin() != anchor || rt->anchorMax() != anchor) rt->SetAnchors(anchor, anchor);
    if (rt->pivot() != mid) rt->SetPivot(mid);
    if (rt->sizeDelta() != size) rt->SetSizeDelta(size);
    if (rt->anchoredPosition() != at) rt->SetAnchoredPosition(at);
  }
}

}  // namespace Tovrin
