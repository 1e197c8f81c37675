#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine {

PR_REGISTER(CanvasGroup)

namespace {
template <class F>
void ForEachGroup(const GameObject* go, F&& f) {
  for (const GameObject* g = go; g; g = g->parentObject()) {
    const auto* cg = g->GetComponent<CanvasGroup>();
    if (!cg || !cg->enabled()) continue;
    if (!f(*cg)) return;
    if (cg->ignoreParentGroups) return;
  }
}
}  // namespace

float CanvasGroup::AlphaFor(const GameObject* go) {
  float a = 1.0f;
  ForEachGroup(go, [&](const CanvasGroup& g) {
    a *= g.alpha;
    return true;
  });
  return a;
}

bool CanvasGroup::InteractableFor(const GameObject* go) {
  bool ok = true;
  ForEachGroup(go, [&](const CanvasGroup& g) {
    ok = g.interactable;
    return ok;
  });
  return ok;
}

bool CanvasGroup::BlocksRaycastsFor(const GameObject* go) {
  bool ok = true;
  ForEachGroup(go, [&](const CanvasGroup& g) {
    ok = g.blocksRaycasts;
    return ok;
  });
  return ok;
}

}  // namespace engine
