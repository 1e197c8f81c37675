/*
 * Lets the player step through the phone cases on a stage, then wear one or unlock it by a
 * rewarded ad. The index `current` is the case previewed, which can differ from the stored one
 * until SelectSkin writes it. Opening saves the camera's field of view and the turntable's
 * rotation; closing puts them back and swaps an unselected preview for the stored case. The select
 * button's action depends on whether the case shown is unlocked, so navigation ends by calling
 * SetSelect.
 */
#include "game/skins/MenuSkins.h"

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextBase.h"
#include "game/flow/Game.h"
#include "game/foundation/DataManager.h"
#include "game/menus/MenuHome.h"
#include "game/player/Cam.h"
#include "game/player/Player.h"
#include "game/services/I18nElement.h"
#include "game/skins/PhoneCase.h"
#include "game/skins/SkinManager.h"

namespace Tovrin {

PR_REGISTER(MenuSkins)

void MenuSkins::DeclareFields(engine::FieldBuilder<MenuSkins>& f) {
  f.Field("bPrevious", &MenuSkins::bPrevious)
      .Field("bNext", &MenuSkins::bNext)
      .Field("bSelect", &MenuSkins::bSelect)
      .Field("bClose", &MenuSkins::bClose)
      .Field("unlockedColor", &MenuSkins::unlockedColor)
      .Field("lockedColor", &MenuSkins::lockedColor)
      .Field("blackMaterial", &MenuSkins::blackMaterial)
      .Field("stage", &MenuSkins::stage)
      .Field("turntable", &MenuSkins::turntable)
      .Field("previewFieldOfView", &MenuSkins::previewFieldOfView);
}

namespace {

// Null without a skin manager, for an index outside the list or for a skin with no model; callers
// test for it.
PhoneCase* Model(int id) {
  const SkinManager* skins = SkinManager::Instance();
  if (!skins || id < 0 || id >= static_cast<int>(skins->skinsData.size())) return nullptr;
  return skins->skinsData[static_cast<size_t>(id)].modelRef.get();
}

void ShowModel(int id, bool on) {
  if (PhoneCase* m = Model(id)) m->gameObject()->SetActive(on);
  // The phone's lit screen sits in front of the case shown, as it does in a run.
  const SkinManager* skins = SkinManager::Instance();
  const auto p = TRBehaviour::player();
  if (on && skins && p && id >= 0 && id < static_cast<int>(skins->skinsData.size()))
    p->PlaceAppScreen(skins->skinsData[static_cast<size_t>(id)].appPosOffset);
}

int SkinCount() {
  const SkinManager* skins = SkinManager::Instance();
  return skins ? static_cast<int>(skins->skinsData.size()) : 0;
}

}  // namespace

void MenuSkins::Start() {
  if (bPrevious) bPrevious->onClick.AddListener([this] { NavigateSkins(-1); });
  if (bNext) bNext->onClick.AddListener([this] { NavigateSkins(1); });
  if (bClose) bClose->onClick.AddListener([this] { Close(); });
}

void MenuSkins::OnEnable() {
  const auto data = dataManager();
  current = data ? data->GetCurrentSkin() : 0;
  SetSelect(true);
  if (stage) stage->SetActive(true);
  if (turntable) _restRotation = turntable->localRotation();
  if (engine::Camera* camera = cam() ? cam()->trCamera.get() : nullptr; camera && previewFieldOfView > 0) {
    // Saved before the tween starts to change it; a value above zero also tells OnDisable that
    // there is a zoom to undo.
    _restFieldOfView = camera->fieldOfView;
    _zoom.Kill();
    _zoom = engine::Tweens::To(camera, [](engine::Camera& c) { return c.fieldOfView; },
                               [](engine::Camera& c, float v) { c.fieldOfView = v; }, previewFieldOfView, ZOOM_TIME)
                .SetEase(engine::Ease::OutQuad);
  }
}

void MenuSkins::OnDisable() {
  if (stage) stage->SetActive(false);
  if (turntable) turntable->SetLocalRotation(_restRotation);
  // Killed before the restore, or a zoom still running would write over the restored value.
  _zoom.Kill();
  if (engine::Camera* camera = cam() ? cam()->trCamera.get() : nullptr; camera && _restFieldOfView > 0) {
    camera->fieldOfView = _restFieldOfView;
    _restFieldOfView = 0;
  }
  // However the menu closes, the phone runs in the case it owns: a previewed case
  // that was not selected goes back on the shelf.
  const auto data = dataManager();
  const int worn = data ? data->GetCurrentSkin() : 0;
  // After a selection both are equal and the case stays. With 2 stored and 4 previewed, 4 loses
  // its override material and is hidden, then 2 is shown.
  if (current == worn) return;
  if (PhoneCase* m = Model(current)) {
    m->ChangeAllMaterials(nullptr);
    m->gameObject()->SetActive(false);
  }
  ShowModel(worn, true);
  current = worn;
}

void MenuSkins::Update() {
  if (turntable) turntable->Rotate({0, TURN_SPEED * engine::Time::deltaTime(), 0});
}

void MenuSkins::SetSelect(bool unlocked) {
  if (!bSelect) return;
  // The button serves two actions; without the clearing, each case browsed would add another
  // listener to the same click.
  bSelect->onClick.RemoveAllListeners();
  if (auto* label = bSelect->gameObject()->GetComponentInChildren<engine::Text>(true))
    Vantro::I18nElement::Show(label, unlocked ? "Select" : "");
  engine::Transform* t = bSelect->transform();
  if (t->childCount() > PADLOCK_CHILD) t->GetChild(PADLOCK_CHILD)->gameObject()->SetActive(!unlocked);
  if (auto* image = bSelect->gameObject()->GetComponent<engine::Image>()) image->color = unlocked ? unlockedColor : lockedColor;
  bSelect->SetInteractable(true);
  if (unlocked) bSelect->onClick.AddListener([this] { SelectSkin(); });
  else bSelect->onClick.AddListener([this] { OnUnlock(); });
}

void MenuSkins::NavigateSkins(int n) {
  const int count = SkinCount();
  if (count <= 0) return;
  ShowModel(current, false);
  // Only the sign of n counts, and the ends wrap: with 6 skins, 5 goes on to 0, and 0 goes back to
  // 5.
  current = n < 0 ? current - 1 : current + 1;
  if (current >= count) current = 0;
  if (current < 0) current = count - 1;
  ShowModel(current, true);
  const auto data = dataManager();
  const bool unlocked = data && data->IsSkinUnlocked(current);
  if (PhoneCase* m = Model(current)) m->ChangeAllMaterials(unlocked ? nullptr : blackMaterial.get());
  SetSelect(unlocked);
}

void MenuSkins::OnUnlock() {
  engine::Ref<MenuSkins> self = this;
  ShowRewarded([self](bool watched) {
    if (!watched || !self) return;
    const int id = self->current;
    if (auto data = dataManager()) data->UnlockSkin(id, true);
    self->SelectSkin();
    // Once SelectSkin has stored this id, OnDisable finds nothing to undo and leaves the black
    // material on; it is cleared here, by the copied id.
    if (PhoneCase* m = Model(id)) m->ChangeAllMaterials(nullptr);
  });
}

void MenuSkins::SelectSkin() {
  // Stored before closing, since OnDisable compares the stored skin with `current` and would
  // otherwise put the old case back.
  if (auto data = dataManager()) data->SetCurrentSkin(current);
  Close();
}

void MenuSkins::Close() {
  Game* g = game().get();
  if (!g) return;
  // Hiding comes first, or the home menu would be hidden with the rest.
  g->HideAllMenus();
  if (g->menuHome) g->menuHome->Display();
}

}  // namespace Tovrin
