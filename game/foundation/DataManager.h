// DataManager: the game's own stored progress (level, battery level, phone-case
// skins, profile values) under the empty prefix and version 1: LEVEL1,
// BatteryLvl1, PHONESKIN1 (the selected skin), PHONESKIN<id>1 (one unlock flag per
// skin), ... Registered as DATAMANAGER when created.
#pragma once
#include <optional>
#include <string>

#include "game/foundation/ADataManager.h"

namespace Tovrin {

class DataManager : public ADataManager {
  PR_OBJECT(DataManager, ADataManager)
  DataManager() : ADataManager("", 1) {}

  static constexpr const char* PSEUDO = "PSEUDO";
  static constexpr const char* LEVEL = "LEVEL";
  static constexpr const char* NUMCHARACTER = "NUMCHARACTER";
  static constexpr const char* BESTSCORE = "BESTSCORE";
  static constexpr const char* BATTERYLEVEL = "BatteryLvl";
  static constexpr const char* PHONESKIN = "PHONESKIN";
  static constexpr const char* CURRENTPHONESKIN = "PHONESKIN";
  static constexpr const char* COINS = "COINS";
  static constexpr int DEFAULT_LEVEL = 1;

  // Levels count from DEFAULT_LEVEL: a stored level below it (a hand-edited save)
  // plays DEFAULT_LEVEL, with one log line per bad value seen.
  int GetLevel() const;
  int NextLevel() const;
  int PrevLevel() const;

  int GetBatteryLevel() const { return GetAtLeast(BATTERYLEVEL, 1); }
  void SetBatteryLevel(int level) const { SetInt(BATTERYLEVEL, level); }
  int NextBatteryLevel() const;

  int GetCurrentSkin() const { return GetInt(CURRENTPHONESKIN, 0); }
  void SetCurrentSkin(int id) const { SetInt(CURRENTPHONESKIN, id); }
  void UnlockSkin(int id, bool state) const { SetBool(PHONESKIN + std::to_string(id), state); }
  bool IsSkinUnlocked(int id) const { return GetBool(PHONESKIN + std::to_string(id), false); }

  int GetScore() const { return GetInt(BESTSCORE, 0); }
  void SetScore(int score) const { SetInt(BESTSCORE, score); }
  std::string GetPseudo() const { return GetString(PSEUDO, "Player"); }
  void SetPseudo(const std::string& pseudo) const { SetString(PSEUDO, pseudo); }
  int GetNumCharacter() const { return GetInt(NUMCHARACTER, -1); }
  void SetNumCharacter(int num) const { SetInt(NUMCHARACTER, num); }
  void UnlockNumCharacter(int num) const { SetInt(NUMCHARACTER + std::to_string(num), 1); }
  // Character 0 is always unlocked: asking unlocks it first.
  bool IsUnlockNumCharacter(int num) const;

  int GetCoins() const { return GetInt(COINS, 0); }
  void SetCoins(int val) const { SetInt(COINS, val); }
  void AddCoin() const { IncrementInt(COINS, 0); }

 protected:
  void Awake() override;

 private:
  mutable std::optional<int> _reportedLevel;  // the last bad stored level logged
};

}  // namespace Tovrin
