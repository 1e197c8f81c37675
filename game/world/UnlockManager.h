// UnlockManager: the schedule of app unlocks the win menu's road shows. On its first
// frame it walks every level in level order and reads the apps their gates offer:
// the first app of a level that no earlier level offered is that level's unlock.
// The loader's levels are read from their files (their gates and the gates' app
// templates), never built; a level order given as templates is read from those. The first level's apps are known from the start and never listed. The
// schedule depends on the authored levels only, never on what a run picked up.
#pragma once
#include <vector>

#include "game/foundation/TRSingleton.h"
#include "game/world/AppUnlockInfo.h"

namespace Tovrin {

class UnlockManager : public TRSingleton<UnlockManager> {
  PR_OBJECT(UnlockManager, TRSingleton<UnlockManager>)

  // The schedule in level order; empty until the manager's first frame.
  const std::vector<AppUnlockInfo>& Unlocks() const { return _unlocks; }
  // Whether the first frame has built the schedule.
  bool built() const { return _built; }
  // The 0-based level whose gates first offer the app with this icon (the first
  // level's apps included); -1 when no level offers it.
  int FirstLevelOf(const engine::Sprite* icon) const;

  // Builds the schedule from the level templates (the first frame does it once).
  void Build();

 protected:
  void Start() override;

 private:
  std::vector<AppUnlockInfo> _unlocks;
  std::vector<std::pair<const engine::Sprite*, int>> _firstOffered;  // every icon met, with its level
  bool _built = false;
};

}  // namespace Tovrin
