// Water: the safe volume over a stretch of water. The phone that leaves it has
// fallen in, and the run is lost.
#pragma once
#include "game/foundation/TRBehaviour.h"

namespace Tovrin {

class Water : public TRBehaviour {
  PR_OBJECT(Water, TRBehaviour)
  void OnTriggerExit(engine::Collider* other) override;
};

}  // namespace Tovrin
