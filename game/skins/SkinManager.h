// SkinManager: the catalogue of phone cases. On its first frame it unlocks the free
// cases, makes sure the stored current case is an unlocked one (else case 0) and shows
// that case's model on the phone. The player and the apps ask it for the current
// case's model and data.
#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "game/foundation/TRSingleton.h"
#include "game/skins/SkinData.h"

namespace Tovrin {

class SkinManager : public TRSingleton<SkinManager> {
  PR_OBJECT(SkinManager, TRSingleton<SkinManager>)

  std::vector<SkinData> skinsData;

  static void DeclareFields(engine::FieldBuilder<SkinManager>& f) { f.Field("skinsData", &SkinManager::skinsData); }

  // The scene object of the current case model (none without a catalogue).
  engine::GameObject* GetModel() const;
  // The entry of the current case; a default entry without a catalogue.
  const SkinData& GetSkinData() const;
  // The stored current case, or 0 when the stored index is not in the catalogue.
  int CurrentIndex() const;

  // Catalogue editing (tools).
  void AddSkin() { skinsData.emplace_back(); }
  void RemoveSkin(int id);

 protected:
  void Start() override;
};

}  // namespace Tovrin
