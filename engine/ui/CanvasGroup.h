// CanvasGroup: fades, disables or lets taps through a whole subtree at once (menu
// fades, the ad overlays). Groups multiply down the tree unless one ignores its
// parents.
#pragma once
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

}  // namespace engine
