// AMenu: the base of the five menus. A menu is shown by activating its object and
// hidden by deactivating it; its buttons come with each menu.
#pragma once
#include "engine/core/GameObject.h"
#include "game/foundation/TRBehaviour.h"

namespace Tovrin {

class AMenu : public TRBehaviour {
  PR_OBJECT_INLINE(AMenu, TRBehaviour)

  virtual void Display() { gameObject()->SetActive(true); }
  virtual void Hide() { gameObject()->SetActive(false); }
  bool isDisplayed() const { return gameObject()->activeSelf(); }

 protected:
  // Only the five menus are placed; the base never is.
  AMenu() = default;
};

}  // namespace Tovrin
