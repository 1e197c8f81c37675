/*
 * Reads and steps the stored progress counters, and puts this object in the shared registry when
 * it wakes. Both level steps start from GetLevel, so a stored level that is too low is corrected
 * before they count from it and write the result back.
 */
#include "game/foundation/DataManager.h"

#include <algorithm>
#include <limits>
#include <string>

namespace Tovrin {

PR_REGISTER(DataManager)

void DataManager::Awake() {
  ADataManager::Awake();
  SetDataManager(this);
}

int DataManager::GetLevel() const {
  const int stored = GetInt(LEVEL, DEFAULT_LEVEL);
  if (stored >= DEFAULT_LEVEL) return stored;
  // An empty _reportedLevel differs from every int, so the first bad value is logged too.
  if (_reportedLevel != stored) {
    engine::Debug::LogWarning("[DataManager] stored level " + std::to_string(stored) + " is below " +
                              std::to_string(DEFAULT_LEVEL) + "; playing level " + std::to_string(DEFAULT_LEVEL));
    _reportedLevel = stored;
  }
  return DEFAULT_LEVEL;
}

int DataManager::NextLevel() const {
  const int level = GetLevel();
  // Adding one to the largest int would overflow, so nothing is written here.
  if (level == std::numeric_limits<int>::max()) {
    engine::Debug::LogWarning("[DataManager] level " + std::to_string(level) + " is the last one that can be stored; kept");
    return level;
  }
  SetInt(LEVEL, level + 1);
  return level + 1;
}

int DataManager::PrevLevel() const {
  // From level 1 this gives max(1, 0) = 1, which is still stored.
  const int prev = std::max(DEFAULT_LEVEL, GetLevel() - 1);
  SetInt(LEVEL, prev);
  return prev;
}

int DataManager::NextBatteryLevel() const { return IncrementInt(BATTERYLEVEL, 1); }

bool DataManager::IsUnlockNumCharacter(int num) const {
  UnlockNumCharacter(0);
  return GetInt(NUMCHARACTER + std::to_string(num), 0) == 1;
}

}  // namespace Tovrin
