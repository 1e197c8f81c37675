/*
 * Plays a haptic only if the configuration and the player's setting allow it and its identifier is
 * past its stored deadline.
 */
#include "game/services/VibrationManager.h"

#include "engine/core/Time.h"
#include "game/services/TRDataManager.h"
#include "game/services/TRManager.h"

namespace Tovrin::Vantro {

PR_REGISTER(VibrationManager)

void VibrationManager::Awake() {
  if (TRManager* hub = TRMANAGER.get()) hub->vibrationManager = this;
}

bool VibrationManager::Allowed() const {
  const TRManager* hub = TRMANAGER.get();
  if (!hub || !hub->config()->Vibration) return false;
  // With no data manager there is no player setting to read, so the configuration alone decides.
  return !hub->dataManager || hub->dataManager->GetVibration();
}

void VibrationManager::SmartImpact(float impact, float delta, std::string_view key) {
  // Both bounds are strict: exactly 0.33f is light.
  if (impact > 0.66f) HeavyImpact(delta, key);
  else if (impact > 0.33f) MediumImpact(delta, key);
  else LightImpact(delta, key);
}

void VibrationManager::Impact(engine::HapticPreset preset, std::string_view prefix, float delta, std::string_view key) {
  if (!Allowed()) return;
  _identifier.assign(prefix).append(key);
  const float now = engine::Time::time();
  auto it = _vibrations.find(_identifier);
  if (it != _vibrations.end()) {
    // With delta 0.1, a play at 2.0 stores 2.1; a call at 2.05 is dropped without moving the
    // deadline, and one at 2.15 plays.
    if (now < it->second) return;
    it->second = now + delta;
  } else {
    _vibrations.emplace(_identifier, now + delta);
  }
  engine::Haptics::Get().Play(preset);
}

}  // namespace Tovrin::Vantro
