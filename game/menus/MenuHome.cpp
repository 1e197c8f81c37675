#include "game/menus/MenuHome.h"

namespace Tovrin {

PR_REGISTER(MenuHome)

}  // namespace Tovrin
