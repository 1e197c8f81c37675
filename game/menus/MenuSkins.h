// MenuSkins: the skins menu: browsing and unlocking phone cases.
#pragma once
#include "game/menus/AMenu.h"

namespace Tovrin {

class MenuSkins : public AMenu {
  PR_OBJECT(MenuSkins, AMenu)
};

}  // namespace Tovrin
