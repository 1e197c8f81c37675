// Shortcut: a marker on authored road pieces; it has no behaviour of its own.
#pragma once
#include "game/foundation/TRBehaviour.h"

namespace Tovrin {

class Shortcut : public TRBehaviour {
  PR_OBJECT(Shortcut, TRBehaviour)
};

}  // namespace Tovrin
