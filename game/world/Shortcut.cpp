#include "game/world/Shortcut.h"

namespace Tovrin {

PR_REGISTER(Shortcut)

}  // namespace Tovrin
