// MenuLose: shown in Lose. Retry goes home after an interstitial chance, where the
// same level is built again; skip wins the level once a rewarded ad has been
// watched to its reward (a lost run may still be won this way).
#pragma once
#include "game/menus/AMenu.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace Tovrin {

class MenuLose : public AMenu {
  PR_OBJECT(MenuLose, AMenu)

  engine::Ref<engine::Button> bRetry;
  engine::Ref<engine::Button> bSkip;
  engine::Ref<engine::Text> tLevelTitle;

  static void DeclareFields(engine::FieldBuilder<MenuLose>& f);

  void OnRetry();
  void OnSkip();

 protected:
  void Start() override;
  void OnEnable() override;
};

}  // namespace Tovrin
