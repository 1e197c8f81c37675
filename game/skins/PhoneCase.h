// PhoneCase: one case model of the phone. It remembers the model's own materials when
// it is created so that the skins menu can draw the whole case in one material (the
// silhouette of a locked case) and give the model its own look back afterwards.
#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/foundation/TRBehaviour.h"

namespace Tovrin {

class PhoneCase : public TRBehaviour {
  PR_OBJECT(PhoneCase, TRBehaviour)

  struct RendererData {
    engine::Ref<engine::Renderer> renderer;
    std::vector<engine::Ref<engine::Material>> mats;
    RendererData() = default;
    RendererData(engine::Renderer* r, std::vector<engine::Ref<engine::Material>> m) : renderer(r), mats(std::move(m)) {}
  };

  std::vector<RendererData> renderersData;

  // Captures every renderer of the case and its own material instances.
  void FillRenderers();
  // Draws the whole case in `newMat`; none gives back the captured materials. Only in
  // the skin-system sample.
  void ChangeAllMaterials(engine::Material* newMat);

 protected:
  void Awake() override;
};

}  // namespace Tovrin
