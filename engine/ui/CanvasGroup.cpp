/*
 * Works out an object's alpha, interactability and raycast blocking from the groups on it and its
 * ancestors. Each query climbs toward the root, skipping disabled groups and stopping after one
 * that ignores its parents. The chain variant keeps the groups it found and climbs again only when
 * the tree's change counters move.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine {

PR_REGISTER(CanvasGroup)

namespace {
// Asked every frame by every control: a type comparison per component, no casts.
const CanvasGroup* GroupOn(const GameObject& g) {
  static const TypeInfo* type = &CanvasGroup::StaticType();
  for (const auto& c : g.components())
    if (&c->GetType() == type) return static_cast<const CanvasGroup*>(c.get());
  return nullptr;
}

// `f` returns false to end the climb early; a group that ignores its parents is still visited
// itself.
template <class F>
void ForEachGroup(const GameObject* go, F&& f) {
  for (const GameObject* g = go; g; g = g->parentObject()) {
    const CanvasGroup* cg = GroupOn(*g);
    if (!cg || !cg->enabled()) continue;
    if (!f(*cg)) return;
    if (cg->ignoreParentGroups) return;
  }
}
}  // namespace

float CanvasGroup::AlphaFor(const GameObject* go) {
  float a = 1.0f;
  ForEachGroup(go, [&](const CanvasGroup& g) {
    // Alphas multiply: 0.5 under 0.5 gives 0.25, and no group leaves 1.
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

// The stamp doesn't cover `go`, so a chain must keep serving the same object.
bool CanvasGroupChain::InteractableFor(const GameObject* go) {
  const uint64_t stamp = GameObject::parentChanges() + GameObject::structureChanges();
  if (stamp != _stamp) {
    _stamp = stamp;
    _count = 0;
    _more = false;
    // Every group up to the root, whatever its settings now: one that ignores its
    // parents may stop doing so.
    for (const GameObject* g = go; g; g = g->parentObject())
      if (const CanvasGroup* cg = GroupOn(*g)) {
        if (_count == KEPT) {
          _more = true;
          break;
        }
        _groups[_count++] = cg;
      }
  }
  // With more than KEPT groups the kept list is incomplete, so climb in full.
  if (_more) return CanvasGroup::InteractableFor(go);
  bool ok = true;
  for (int i = 0; i < _count; ++i) {
    const CanvasGroup* cg = _groups[i].get();
    if (!cg || !cg->enabled()) continue;
    ok = cg->interactable;
    if (!ok || cg->ignoreParentGroups) break;
  }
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
