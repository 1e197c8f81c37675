#include "game/menus/MenuGame.h"

namespace Tovrin {

PR_REGISTER(MenuGame)

}  // namespace Tovrin
