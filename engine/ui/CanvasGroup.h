// CanvasGroup: fades, disables or lets taps through a whole subtree at once (menu
// fades, the ad overlays). Groups multiply down the tree unless one ignores its
// parents.
#pragma once
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"

namespace engine {

class CanvasGroup final : public Behaviour {
  PR_OBJECT(CanvasGroup, Behaviour)
  float alpha = 1.0f;  // 0..1, multiplies the subtree's opacity
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // Walks the groups above `go` (inclusive), as the event system and selectables see them.
  static float AlphaFor(const GameObject* go);
  static bool InteractableFor(const GameObject* go);
  static bool BlocksRaycastsFor(const GameObject* go);

  static void DeclareFields(FieldBuilder<CanvasGroup>& f) {
    f.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
  }
};

// The canvas groups on an object and above it, nearest first, kept for a control that
// asks every frame whether it may be tapped: gathered again only after an object moved
// under another parent or a component was added or switched (a group destroyed since
// tests false); the groups' own settings are read each time.
class CanvasGroupChain {
 public:
  // CanvasGroup::InteractableFor(go), for the same object every call.
  bool InteractableFor(const GameObject* go);

 private:
  static constexpr int KEPT = 4;
  Ref<CanvasGroup> _groups[KEPT];
  int _count = 0;
  bool _more = false;  // more groups above than are kept: asked the long way
  uint64_t _stamp = ~uint64_t{0};
};

}  // namespace engine
