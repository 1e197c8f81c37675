/*
 * Forwards the game's calls for sound, haptics, text and samples to whichever managers are
 * attached, and does without those that are not. Waking claims the shared instance and starts
 * analytics delivery, a pause flushes it, and the destruction of that same instance stops it. One
 * flag pairs the start and finish of a run, so events and stored counters move once per run.
 */
#include "game/services/TRManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/services/ABTestingManager.h"
#include "game/services/Analytics.h"
#include "game/services/I18nManager.h"
#include "game/services/SoundManager.h"
#include "game/services/TRDataManager.h"
#include "game/services/VibrationManager.h"

namespace Tovrin::Vantro {

PR_REGISTER(TRManager)

namespace {

// A duration in seconds from the environment, else `fallback`; kept within 10 ms .. 1 h.
double Seconds(const char* name, double fallback) {
  double v = fallback;
  if (const char* env = std::getenv(name); env && *env) {
    char* end = nullptr;
    const double parsed = std::strtod(env, &end);
    // The whole text must parse: "2.5" is taken, while "30s" stops at the s and leaves the
    // fallback, with a warning.
    if (end && *end == '\0' && std::isfinite(parsed)) v = parsed;
    else engine::Debug::LogWarning(std::string("[TRManager] ") + name + " is not a number of seconds; using " + std::to_string(fallback));
  }
  if (!std::isfinite(v)) v = fallback;
  // The limits apply to the fallback as well: a configured 0 becomes 0.01 and 7200 becomes 3600.
  return std::clamp(v, 0.01, 3600.0);
}

}  // namespace

TRManager::~TRManager() = default;

void TRManager::Awake() {
  if (instance && instance.get() != this) {
    engine::Object::Destroy(gameObject());
    return;
  }
  instance = this;
  TRMANAGER = this;
  if (!trConfig) engine::Debug::LogWarning("[TRManager] no service configuration: every service stays off");
  // The collector the events go to: the configuration's, or the environment's for a
  // developer's own collector. Sending waits for the player's consent.
  std::string url = config()->AnalyticsUrl;
  // Set but empty still replaces the configured address, unlike the durations, where an empty
  // variable is ignored.
  if (const char* env = std::getenv("PHONERUN_ANALYTICS_URL")) url = env;
  Analytics::StartDelivery(url, Seconds("PHONERUN_ANALYTICS_RETRY", config()->AnalyticsRetrySeconds),
                           Seconds("PHONERUN_ANALYTICS_FLUSH", config()->AnalyticsFlushSeconds));
}

void TRManager::OnDestroy() {
  // A duplicate that removed itself in Awake also ends up here; the test keeps it from stopping
  // the live hub's delivery.
  if (instance.get() == this) Analytics::StopDelivery();
  BaseManager::OnDestroy();
}

void TRManager::OnApplicationPause(bool paused) {
  if (paused) Analytics::Flush();  // the player may not come back: what waits goes now
}

void TRManager::Start() {
  // Counted here rather than in Awake because managers attach themselves as they wake, and
  // dataManager may still be null then.
  if (dataManager) dataManager->IncrementPlayerLaunchCount();
}

const TRConfig* TRManager::config() const {
  if (trConfig) return trConfig.get();
  // Made on first need and kept, so the pointer stays valid as long as the hub.
  if (!_defaults) _defaults = std::make_unique<TRConfig>();
  return _defaults.get();
}

void TRManager::OnGameStarted(int level) {
  _startedLevel = level;  // an abandoned run's retry still tells where the player is
  // A start with no finish since the last one adds nothing to the counters: level 3 abandoned and
  // started again gives one event and one counted game.
  if (HasGameStarted) return;
  HasGameStarted = true;
  Analytics::Get().Event("tr_game_started", {{"level", std::to_string(level), true}});
  if (dataManager) dataManager->IncrementPlayerGameCount();
}

void TRManager::OnGameFinished(bool levelComplete, float score) {
  // A finish without a counted start is dropped, so a repeated call cannot count twice.
  if (!HasGameStarted) return;
  HasGameStarted = false;
  Analytics::Get().Event("tr_game_finished",
                         {{"level_complete", levelComplete ? "true" : "false", true}, {"score", std::to_string(score), true}});
  if (dataManager) dataManager->IncrementLevelPlayed(levelComplete);
}

void TRManager::PlayEffect(std::string_view song, float volume, std::string_view key, float delta) {
  if (soundManager) soundManager->PlayEffect(song, volume, key, delta);
}

void TRManager::PlayEffect(std::string_view song, float volume, float pitch, std::string_view key, float delta) {
  if (soundManager) soundManager->PlayEffect(song, volume, pitch, key, delta);
}

void TRManager::PlayMusic(std::string_view name) {
  if (soundManager) soundManager->PlayMusic(name);
}

void TRManager::PauseMusic() {
  if (soundManager) soundManager->PauseMusic();
}

void TRManager::UnPauseMusic() {
  if (soundManager) soundManager->UnPauseMusic();
}

void TRManager::CheckStartStopMusic() {
  if (soundManager) soundManager->CheckStartStopMusic();
}

void TRManager::LightImpact(float delta, std::string_view key) {
  if (vibrationManager) vibrationManager->LightImpact(delta, key);
}

void TRManager::SoftImpact(float delta, std::string_view key) {
  if (vibrationManager) vibrationManager->SoftImpact(delta, key);
}

bool TRManager::IsPlayerSample(std::string_view name) {
  return abTestingManager && abTestingManager->IsPlayerSample(name);
}

std::string TRManager::GetPlayerSample() { return abTestingManager ? abTestingManager->GetPlayerSample() : std::string(); }

std::string TRManager::GetString(std::string_view key) {
  return i18nManager ? i18nManager->GetString(key) : std::string(key);
}

}  // namespace Tovrin::Vantro
