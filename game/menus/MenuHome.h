// MenuHome: the home menu: play, settings and skins.
#pragma once
#include "game/menus/AMenu.h"

namespace Tovrin {

class MenuHome : public AMenu {
  PR_OBJECT(MenuHome, AMenu)
};

}  // namespace Tovrin
