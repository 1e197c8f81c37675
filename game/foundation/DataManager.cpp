#include "game/foundation/DataManager.h"

#include <algorithm>

namespace Tovrin {

PR_REGISTER(DataManager)

void DataManager::Awake() {
  ADataManager::Awake();
  SetDataManager(this);
}

int DataManager::NextLevel() const {
  const int next = GetLevel() + 1;
  SetInt(LEVEL, next);
  return next;
}

int DataManager::PrevLevel() const {
  const int prev = std::max(DEFAULT_LEVEL, GetLevel() - 1);
  SetInt(LEVEL, prev);
  return prev;
}

int DataManager::NextBatteryLevel() const {
  const int next = GetBatteryLevel() + 1;
  SetBatteryLevel(next);
  return next;
}

bool DataManager::IsUnlockNumCharacter(int num) const {
  UnlockNumCharacter(0);
  return GetInt(NUMCHARACTER + std::to_string(num), 0) == 1;
}

}  // namespace Tovrin
