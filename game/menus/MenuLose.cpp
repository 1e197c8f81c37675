#include "game/menus/MenuLose.h"

namespace Tovrin {

PR_REGISTER(MenuLose)

}  // namespace Tovrin
