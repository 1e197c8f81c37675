// TRDataManager: the service layer's stored data (settings of sound effects, music
// and haptics; counters of launches, games, levels and ads; the state of the
// consent, language, A/B and request services) under the empty prefix and version
// 1, beside the game's own keys. Counters with milestones send an attribution
// event and an analytics event when they reach one.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/foundation/ADataManager.h"

namespace Tovrin::Vantro {

class TRDataManager : public ADataManager {
  PR_OBJECT(TRDataManager, ADataManager)
  TRDataManager() : ADataManager("", 1) {}

  static constexpr const char* PLAYER_LAUNCH_COUNT = "TR_PLAYER_LAUNCH_COUNT";
  static constexpr const char* PLAYER_GAME_COUNT = "TR_PLAYER_GAME_COUNT";
  static constexpr const char* ADVERTISING_ID = "ADVERTISING_ID";
  static constexpr const char* IOS_CONSENT_SHOWN = "IOS_CONSENT_SHOWN";
  static constexpr const char* VIBRATION = "VIBRATION";
  static constexpr const char* SOUNDEFFECT = "SOUNDEFFECT";
  static constexpr const char* SOUNDMUSIC = "SOUNDMUSIC";
  static constexpr const char* AB_PLAYER_SAMPLE = "TR_PLAYER_SAMPLE";
  static constexpr const char* KELPAN_REVENUE = "KELPAN_REVENUE";
  static constexpr const char* LANGUAGE = "LANGUAGE";
  static constexpr const char* GDPR_ADS = "GDPR_ADS";
  static constexpr const char* GDPR_ANALYTICS = "GDPR_ANALYTICS";
  // Whether the player has answered the consent dialog (the two above hold the answer).
  static constexpr const char* GDPR_ANSWERED = "GDPR_ANSWERED";
  static constexpr const char* INTERSTITIALS_NB = "INTERSTITIALS_NB";
  static constexpr const char* REWARDEDS_NB = "REWARDEDS_NB";
  static constexpr const char* TIMESTAMP = "TIMESTAMP";
  static constexpr const char* LEVEL_PLAYED = "LEVEL_PLAYED";
  static constexpr const char* LEVEL_WON = "LEVEL_WON";

  static constexpr int DEFAULT_VIBRATION = 1;
  static constexpr int DEFAULT_SOUNDEFFECT = 1;
  static constexpr int DEFAULT_SOUNDMUSIC = 1;

  // Counters.
  int GetPlayerLaunchCount() const { return GetAtLeast(PLAYER_LAUNCH_COUNT, 0); }
  void SetPlayerLaunchCount(int n) const { SetInt(PLAYER_LAUNCH_COUNT, n); }
  void IncrementPlayerLaunchCount() const { IncrementInt(PLAYER_LAUNCH_COUNT, 0); }
  int GetPlayerGameCount() const { return GetAtLeast(PLAYER_GAME_COUNT, 0); }
  void SetPlayerGameCount(int n) const { SetInt(PLAYER_GAME_COUNT, n); }
  void IncrementPlayerGameCount() const { IncrementInt(PLAYER_GAME_COUNT, 0); }
  int GetInterstitialsNb() const { return GetAtLeast(INTERSTITIALS_NB, 0); }
  void IncrementInterstitialsNb() const;
  int GetRewardedsNb() const { return GetAtLeast(REWARDEDS_NB, 0); }
  void IncrementRewardedsNb() const;
  int GetLevelPlayed() const { return GetAtLeast(LEVEL_PLAYED, 0); }
  int GetLevelWon() const { return GetAtLeast(LEVEL_WON, 0); }
  void IncrementLevelPlayed(bool win) const;

  // Settings: on when the stored integer is 1.
  bool GetVibration() const { return GetInt(VIBRATION, DEFAULT_VIBRATION) == 1; }
  void SetVibration(bool on) const { SetInt(VIBRATION, on ? 1 : 0); }
  void ToggleVibration() const { SetVibration(!GetVibration()); }
  bool GetSoundEffect() const { return GetInt(SOUNDEFFECT, DEFAULT_SOUNDEFFECT) == 1; }
  void SetSoundEffect(bool on) const { SetInt(SOUNDEFFECT, on ? 1 : 0); }
  void ToggleSoundEffect() const { SetSoundEffect(!GetSoundEffect()); }
  bool GetSoundMusic() const { return GetInt(SOUNDMUSIC, DEFAULT_SOUNDMUSIC) == 1; }
  void SetSoundMusic(bool on) const { SetInt(SOUNDMUSIC, on ? 1 : 0); }
  void ToggleSoundMusic() const { SetSoundMusic(!GetSoundMusic()); }

  // Service state.
  std::string GetAdvertisingId() const { return GetString(ADVERTISING_ID, ""); }
  void SetAdvertisingId(const std::string& id) const { SetString(ADVERTISING_ID, id); }
  bool GetIosConsentFlowShown() const { return GetBool(IOS_CONSENT_SHOWN, false); }
  void SetIosConsentFlowShown() const { SetBool(IOS_CONSENT_SHOWN, true); }
  std::string GetPlayerSample() const { return GetString(AB_PLAYER_SAMPLE, ""); }
  void SetPlayerSample(const std::string& s) const { SetString(AB_PLAYER_SAMPLE, s); }
  bool HasPlayerSample() const { return HasKey(AB_PLAYER_SAMPLE); }
  void DeletePlayerSample() const { DeleteKey(AB_PLAYER_SAMPLE); }
  // Small ad revenues not yet reported, per format, network and country. A stored
  // text that is not a flat object of numbers reads as empty (one log line).
  std::map<std::string, double> GetKelpanRevenue() const;
  void SetKelpanRevenue(const std::map<std::string, double>& revenue) const;
  std::string GetLanguage() const { return GetString(LANGUAGE, "EN"); }
  void SetLanguage(const std::string& code) const { SetString(LANGUAGE, code); }
  bool HasLanguage() const { return HasKey(LANGUAGE); }
  bool GetGdprAds() const { return GetBool(GDPR_ADS, true); }
  void SetGdprAds(bool on) const { SetBool(GDPR_ADS, on); }
  bool GetGdprAnalytics() const { return GetBool(GDPR_ANALYTICS, true); }
  void SetGdprAnalytics(bool on) const { SetBool(GDPR_ANALYTICS, on); }
  bool GetGdprAnswered() const { return GetBool(GDPR_ANSWERED, false); }
  void SetGdprAnswered() const { SetBool(GDPR_ANSWERED, true); }

  // Whole seconds since 1970-01-01 UTC, from the device clock unless a test fixes it.
  static int GetTimestamp();
  static inline std::optional<int> fixedTimestamp;
  int GetDiffTimestamp() const;

  const std::vector<int> _interstitialsWatchedMilestones{10, 15, 20};
  const std::vector<int> _rewardedsWatchedMilestones{2, 5, 7};
  const std::vector<int> _levelPlayedMilestones{1, 5, 10, 20, 50};
  const std::vector<int> _levelsReachedMilestones{3, 5, 7, 10, 15, 20, 25, 30, 40, 50, 100, 150, 200, 250, 300, 400, 500};

 protected:
  void Awake() override;

 private:
  // Adds one to `key` and reports the milestone the new value reaches, if any.
  int Count(const char* key, const std::vector<int>& milestones, const char* suffix) const;
};

}  // namespace Tovrin::Vantro
