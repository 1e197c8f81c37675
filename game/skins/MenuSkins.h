// MenuSkins: the skins menu, opened from the home menu. The player browses the
// phone cases on the phone itself (both ways round, wrapping at the ends), selects
// an unlocked one, or unlocks a locked one by watching a rewarded ad; a locked case
// shows as a black silhouette (in the skin-system sample) with a padlock on the
// select button. Selecting stores the case and goes back home; the close control
// and the back button go home in the case already worn. While the menu is up the
// phone turns on a stage so the case's back shows.
#pragma once
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "game/menus/AMenu.h"

namespace engine {
class Button;
class Material;
}  // namespace engine

namespace Tovrin {

class MenuSkins : public AMenu {
  PR_OBJECT(MenuSkins, AMenu)

  static constexpr float TURN_SPEED = 40.0f;  // degrees per second of the stage
  static constexpr int PADLOCK_CHILD = 1;     // the select button's padlock sign
  static constexpr float ZOOM_TIME = 0.35f;   // seconds for the camera to close in

  engine::Ref<engine::Button> bPrevious;
  engine::Ref<engine::Button> bNext;
  engine::Ref<engine::Button> bSelect;
  // Leaves without choosing: home, in the case already worn (optional).
  engine::Ref<engine::Button> bClose;
  engine::Color unlockedColor{0.27f, 0.78f, 0.42f, 1};
  engine::Color lockedColor{1.0f, 0.6f, 0.2f, 1};
  engine::Ref<engine::Material> blackMaterial;
  int32_t current = 0;
  // The stage shown under the phone while the menu is up, and what turns on it.
  engine::Ref<engine::GameObject> stage;
  engine::Ref<engine::Transform> turntable;
  // The camera's field of view while the menu is up (degrees; 0 keeps the run's),
  // so the case fills the screen.
  float previewFieldOfView = 0;

  static void DeclareFields(engine::FieldBuilder<MenuSkins>& f);

  // One case back when `n` < 0, else one forward, wrapping at both ends.
  void NavigateSkins(int n);
  // Stores the case on show as the one worn and goes back home.
  void SelectSkin();
  // Goes back home without storing anything; the previewed case goes back on the
  // shelf as the menu hides.
  void Close();
  bool OnBackButton() override {
    Close();
    return true;
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  void OnUnlock();
  void SetSelect(bool unlocked);
  engine::Quaternion _restRotation{1, 0, 0, 0};
  float _restFieldOfView = 0;
  engine::Tween _zoom;
};

}  // namespace Tovrin
