// MenuLose: the lose menu: retry and the rewarded skip.
#pragma once
#include "game/menus/AMenu.h"

namespace Tovrin {

class MenuLose : public AMenu {
  PR_OBJECT(MenuLose, AMenu)
};

}  // namespace Tovrin
