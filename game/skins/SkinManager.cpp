#include "game/skins/SkinManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/resources/Validate.h"
#include "game/flow/Game.h"
#include "game/foundation/DataManager.h"
#include "game/skins/PhoneCase.h"

namespace Tovrin {

PR_REGISTER(SkinManager)

void SkinData::DeclareFields(engine::FieldBuilder<SkinData>& f) {
  f.Field("modelRef", &SkinData::modelRef)
      .Field("unlockType", &SkinData::unlockType)
      .Field("price", &SkinData::price)
      .Field("appPosOffset", &SkinData::appPosOffset);
}

namespace {
bool InCatalogue(const std::vector<SkinData>& skins, int id) { return id >= 0 && id < static_cast<int>(skins.size()); }

// The phone always wears skin 0 when nothing else is unlocked, and each skin shows
// its own case model: the catalogue needs an entry, and every entry a model.
const bool g_skinValidation = [] {
  engine::Validation::OnComponent(SkinManager::StaticType(), [](const engine::Component& c, engine::ValidationContext& v) {
    const auto& skins = static_cast<const SkinManager&>(c).skinsData;
    if (skins.empty()) v.Problem("SkinManager.skinsData: the skin catalogue is empty: the phone would wear no case");
    for (size_t i = 0; i < skins.size(); ++i)
      if (!skins[i].modelRef) v.Problem("SkinManager.skinsData[" + std::to_string(i) + "].modelRef: the skin has no case model");
  });
  return true;
}();
}  // namespace

void SkinManager::Start() {
  if (IsDuplicate()) return;
  const auto g = game();
  if (g && g->ABSkinSystem()) {
    // The sample gives the two reward cases away; the authored catalogue stays as it is.
    for (int i : {1, 2})
      if (InCatalogue(skinsData, i)) skinsData[static_cast<size_t>(i)].unlockType = UnlockType::Free;
  }
  const auto data = dataManager();
  for (size_t i = 0; i < skinsData.size(); ++i) {
    if (skinsData[i].modelRef) skinsData[i].modelRef->gameObject()->SetActive(false);
    // Done before the stored case is checked below, so that a free one passes IsSkinUnlocked.
    if (skinsData[i].unlockType == UnlockType::Free && data) data->UnlockSkin(static_cast<int>(i), true);
  }
  if (skinsData.empty()) {
    engine::Debug::LogError("[SkinManager] the skin catalogue is empty: the phone wears no case");
    return;
  }
  int id = data ? data->GetCurrentSkin() : 0;
  // A stored case that left the catalogue (or was never unlocked) falls back to the first.
  if (!InCatalogue(skinsData, id) || !data || !data->IsSkinUnlocked(id)) {
    if (!InCatalogue(skinsData, id))
      engine::Debug::LogWarning("[SkinManager] stored skin " + std::to_string(id) + " is not in the catalogue, wearing skin 0");
    // With 5 cases, a stored 7 ends up here and is replaced by 0 in the data too, so later reads
    // agree with the model shown.
    id = 0;
    if (data) data->SetCurrentSkin(0);
  }
  if (auto& model = skinsData[static_cast<size_t>(id)].modelRef) model->gameObject()->SetActive(true);
}

int SkinManager::CurrentIndex() const {
  const auto data = dataManager();
  const int id = data ? data->GetCurrentSkin() : 0;
  return InCatalogue(skinsData, id) ? id : 0;
}

engine::GameObject* SkinManager::GetModel() const {
  if (skinsData.empty()) return nullptr;
  const auto& model = skinsData[static_cast<size_t>(CurrentIndex())].modelRef;
  return model ? model->gameObject() : nullptr;
}

const SkinData& SkinManager::GetSkinData() const {
  // Static, because the method returns a reference that has to outlive the call.
  static const SkinData none;
  if (skinsData.empty()) return none;
  return skinsData[static_cast<size_t>(CurrentIndex())];
}

void SkinManager::RemoveSkin(int id) {
  if (!InCatalogue(skinsData, id)) return;
  // Later entries move down one index: with four cases, removing 1 turns the old 2 into 1.
  // References from GetSkinData to the erased entry or later ones become invalid.
  skinsData.erase(skinsData.begin() + id);
}

}  // namespace Tovrin
