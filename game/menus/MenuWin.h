// MenuWin: the win menu: the progress road and continue.
#pragma once
#include "game/menus/AMenu.h"

namespace Tovrin {

class MenuWin : public AMenu {
  PR_OBJECT(MenuWin, AMenu)
};

}  // namespace Tovrin
