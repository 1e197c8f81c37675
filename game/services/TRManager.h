// TRManager: the publisher's service hub, made once before the first scene and
// kept across scene loads (a second one removes itself at once). Its managers
// write themselves into it as they wake. The game reaches it as TRMANAGER and
// calls it at the start and end of every run, for sound effects, haptics and the
// A/B sample.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "game/services/BaseManager.h"
#include "game/services/TRConfig.h"

namespace Tovrin::Vantro {

class ABTestingManager;
class ConsentManager;
class AdsManager;
class NoInternetManager;
class SettingManager;
class SoundManager;
class VibrationManager;
class TRDataManager;
class I18nManager;
class PushNotificationManager;

class TRManager : public BaseManager {
  PR_OBJECT(TRManager, BaseManager)
  ~TRManager() override;

  static inline engine::Ref<TRManager> instance;
  static constexpr const char* VERSION = "0.1.0";

  // True between a counted start and its finish.
  bool HasGameStarted = false;
  engine::Ref<TRConfig> trConfig;
  engine::Ref<ABTestingManager> abTestingManager;
  engine::Ref<AdsManager> adsManager;
  engine::Ref<NoInternetManager> noInternetManager;
  engine::Ref<SettingManager> settingManager;
  engine::Ref<SoundManager> soundManager;
  engine::Ref<VibrationManager> vibrationManager;
  engine::Ref<TRDataManager> dataManager;
  engine::Ref<I18nManager> i18nManager;
  engine::Ref<PushNotificationManager> pushNotificationManager;
  engine::Ref<ConsentManager> consentManager;

  static void DeclareFields(engine::FieldBuilder<TRManager>& f) { f.Field("trConfig", &TRManager::trConfig); }

  // The configuration in use: the authored record, or the defaults when it is missing.
  const TRConfig* config() const;

  void OnGameStarted(int level);
  // The level (1-based) of the last run the game started this session, 0 before
  // the first: the ads' pacing waits for the player's third level.
  int startedLevel() const { return _startedLevel; }
  void OnGameFinished(bool levelComplete, float score);

  void PlayEffect(std::string_view song, float volume, std::string_view key, float delta);
  void PlayEffect(std::string_view song, float volume, float pitch, std::string_view key, float delta);
  // A looping clip of "Sounds/Musics" on the music channel (see SoundManager).
  void PlayMusic(std::string_view name);
  void PauseMusic();
  void UnPauseMusic();
  void CheckStartStopMusic();
  void LightImpact(float delta, std::string_view key);
  void SoftImpact(float delta, std::string_view key);

  bool IsPlayerSample(std::string_view name);
  std::string GetPlayerSample();
  // The display text of `key` in the player's language (the key itself when none).
  std::string GetString(std::string_view key);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

 private:
  mutable std::unique_ptr<TRConfig> _defaults;
  int _startedLevel = 0;
};

}  // namespace Tovrin::Vantro
