// MenuGame: the in-run menu: back to home and the rewarded skip.
#pragma once
#include "game/menus/AMenu.h"

namespace Tovrin {

class MenuGame : public AMenu {
  PR_OBJECT(MenuGame, AMenu)
};

}  // namespace Tovrin
