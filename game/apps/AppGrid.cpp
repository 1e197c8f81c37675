#include "game/apps/AppGrid.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Tovrin {

PR_REGISTER(AppGrid)

void AppGrid::Arrange() {
  engine::Transform* t = transform();
  const int n = t->childCount();
  int placed = 0;
  for (int i = 0; i < n; ++i) {
    engine::GameObject* c = t->GetChild(i)->gameObject();
    placed += c->activeSelf() && !c->isDestroyed();
  }
  const bool dense = placed > std::max(1, columns) * std::max(1, rows);
  const int cols = std::max(1, dense ? denseColumns : columns);
  const float cell = dense ? denseCellSize : cellSize;
  const float rowWidth = cols * cell + (cols - 1) * spacing.x;
  int k = 0;
  for (int i = 0; i < n; ++i) {
    engine::GameObject* c = t->GetChild(i)->gameObject();
    if (!c->activeSelf() || c->isDestroyed()) continue;
    auto* rt = c->GetComponent<engine::RectTransform>();
    if (!rt) continue;
    const int col = k % cols, row = k / cols;
    ++k;
    const engine::Vector2 at(-rowWidth * 0.5f + cell * 0.5f + col * (cell + spacing.x),
                             -top - cell * 0.5f - row * (cell + spacing.y));
    const engine::Vector2 centre(0.5f, 1.0f), mid(0.5f, 0.5f), size(cell, cell);
    if (rt->anchorMin() != centre || rt->anchorMax() != centre) rt->SetAnchors(centre, centre);
    if (rt->pivot() != mid) rt->SetPivot(mid);
    if (rt->sizeDelta() != size) rt->SetSizeDelta(size);
    if (rt->anchoredPosition() != at) rt->SetAnchoredPosition(at);
  }
}

}  // namespace Tovrin
