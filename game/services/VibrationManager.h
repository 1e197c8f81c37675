// VibrationManager: the haptic impacts the game plays, each throttled per
// identifier (the preset's prefix followed by a key). Nothing plays when the
// configuration does not offer haptics or the player has switched them off.
#pragma once
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/platform/Haptics.h"
#include "game/services/BaseManager.h"

namespace Tovrin::Vantro {

class VibrationManager : public BaseManager {
  PR_OBJECT(VibrationManager, BaseManager)

  void LightImpact(float delta, std::string_view key) { Impact(engine::HapticPreset::Light, "LightImpact-", delta, key); }
  void SoftImpact(float delta, std::string_view key) { Impact(engine::HapticPreset::Soft, "SoftImpact-", delta, key); }
  void MediumImpact(float delta, std::string_view key) { Impact(engine::HapticPreset::Medium, "MediumImpact-", delta, key); }
  void HeavyImpact(float delta, std::string_view key) { Impact(engine::HapticPreset::Heavy, "HeavyImpact-", delta, key); }
  void RigidImpact(float delta, std::string_view key) { Impact(engine::HapticPreset::Rigid, "RigidImpact-", delta, key); }
  void Selection(float delta, std::string_view key) { Impact(engine::HapticPreset::Selection, "Selection-", delta, key); }
  void Success(float delta, std::string_view key) { Impact(engine::HapticPreset::Success, "Success-", delta, key); }
  void Warning(float delta, std::string_view key) { Impact(engine::HapticPreset::Warning, "Warning-", delta, key); }
  void Failure(float delta, std::string_view key) { Impact(engine::HapticPreset::Failure, "Failure-", delta, key); }
  // Heavy above 0.66, medium above 0.33, light otherwise.
  void SmartImpact(float impact, float delta, std::string_view key);

 protected:
  void Awake() override;

 private:
  void Impact(engine::HapticPreset preset, std::string_view prefix, float delta, std::string_view key);
  bool Allowed() const;

  std::unordered_map<std::string, float> _vibrations;
  std::string _identifier;
};

}  // namespace Tovrin::Vantro
