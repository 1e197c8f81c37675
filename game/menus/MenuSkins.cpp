#include "game/menus/MenuSkins.h"

namespace Tovrin {

PR_REGISTER(MenuSkins)

}  // namespace Tovrin
