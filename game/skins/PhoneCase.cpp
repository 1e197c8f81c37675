/*
 * Awake records each child renderer with its material list, and ChangeAllMaterials later writes
 * back either that list or a one-material version of it.
 */
#include "game/skins/PhoneCase.h"

#include "engine/core/GameObject.h"
#include "game/flow/Game.h"

namespace Tovrin {

PR_REGISTER(PhoneCase)

void PhoneCase::Awake() {
  TRBehaviour::Awake();
  FillRenderers();
}

void PhoneCase::FillRenderers() {
  std::vector<engine::Renderer*> found;
  gameObject()->GetComponentsInChildren(found, true);
  renderersData.clear();
  renderersData.reserve(found.size());
  for (engine::Renderer* r : found) renderersData.emplace_back(r, r->materials());
}

void PhoneCase::ChangeAllMaterials(engine::Material* newMat) {
  const auto g = game();
  if (!g || !g->ABSkinSystem()) return;
  for (const RendererData& d : renderersData) {
    if (!d.renderer) continue;
    // Working on a copy keeps the captured list intact, and the slot count too: three materials
    // become newMat three times.
    std::vector<engine::Ref<engine::Material>> copy = d.mats;
    if (newMat)
      for (auto& m : copy) m = newMat;
    d.renderer->SetMaterials(copy);
  }
}

}  // namespace Tovrin
