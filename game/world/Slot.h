// Slot: a marked spot on the road whose label punches once as the phone runs past.
#pragma once
#include "game/foundation/TRBehaviour.h"

namespace Tovrin {

class Slot : public TRBehaviour {
  PR_OBJECT(Slot, TRBehaviour)
  void OnTriggerEnter(engine::Collider* other) override;
};

}  // namespace Tovrin
