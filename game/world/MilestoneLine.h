// MilestoneLine: a distance marking across the road, shown only under the game's
// end-variant switch (off in this game, so the line hides on its first frame).
#pragma once
#include "game/foundation/TRBehaviour.h"

namespace Tovrin {

class MilestoneLine : public TRBehaviour {
  PR_OBJECT(MilestoneLine, TRBehaviour)

 protected:
  void Start() override;
};

}  // namespace Tovrin
