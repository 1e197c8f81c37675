#include "game/menus/MenuWin.h"

namespace Tovrin {

PR_REGISTER(MenuWin)

}  // namespace Tovrin
