// SettingManager: the settings panel the home menu opens: switches for sound
// effects, music and haptics (each stored with the service data and applied at
// once), the language button that steps through the text tables, the privacy
// action and the version label, whose quick double tap opens the ad SDK's
// mediation debugger. The buttons the configuration does not offer are hidden.
#pragma once
#include "engine/core/Math.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextBase.h"
#include "game/services/BaseManager.h"

namespace Tovrin::Vantro {

class TRDataManager;

class SettingManager : public BaseManager {
  PR_OBJECT(SettingManager, BaseManager)

  static inline const engine::Color COLOR_ON{1.0f, 1.0f, 1.0f, 1.0f};
  static inline const engine::Color COLOR_OFF{0.7f, 0.7f, 0.7f, 1.0f};
  // Two taps on the version closer than this open the mediation debugger, seconds.
  static constexpr float VERSION_DOUBLE_TAP = 0.3f;

  engine::Ref<engine::GameObject> content;
  engine::Ref<engine::Button> bClose;
  engine::Ref<engine::Button> bCloseBlackBG;
  engine::Ref<engine::Button> bDataPrivacy;
  engine::Ref<engine::Button> bSoundEffect;
  engine::Ref<engine::Button> bSoundMusic;
  engine::Ref<engine::Button> bVibration;
  engine::Ref<engine::GameObject> panelBts;
  engine::Ref<engine::Button> bLang;
  engine::Ref<engine::Text> tVersion;
  engine::Ref<engine::Button> bVersion;
  // The flag on the language button (none: the button's own image), and the marks
  // drawn over a switch's icon while it is off (optional).
  engine::Ref<engine::Image> iLang;
  engine::Ref<engine::GameObject> iSoundEffectOff;
  engine::Ref<engine::GameObject> iSoundMusicOff;
  engine::Ref<engine::GameObject> iVibrationOff;

  static void DeclareFields(engine::FieldBuilder<SettingManager>& f) {
    f.Field("content", &SettingManager::content)
        .Field("bClose", &SettingManager::bClose)
        .Field("bCloseBlackBG", &SettingManager::bCloseBlackBG)
        .Field("bDataPrivacy", &SettingManager::bDataPrivacy)
        .Field("bSoundEffect", &SettingManager::bSoundEffect)
        .Field("bSoundMusic", &SettingManager::bSoundMusic)
        .Field("bVibration", &SettingManager::bVibration)
        .Field("panelBts", &SettingManager::panelBts)
        .Field("bLang", &SettingManager::bLang)
        .Field("tVersion", &SettingManager::tVersion)
        .Field("bVersion", &SettingManager::bVersion)
        .Field("iLang", &SettingManager::iLang)
        .Field("iSoundEffectOff", &SettingManager::iSoundEffectOff)
        .Field("iSoundMusicOff", &SettingManager::iSoundMusicOff)
        .Field("iVibrationOff", &SettingManager::iVibrationOff);
  }

  // Opens the panel (the home menu's settings button).
  void Show();
  // Closes it (its close buttons; the back key).
  void Hide();
  bool isShown() const;

 protected:
  void Awake() override;
  void Start() override;

 private:
  void OnVersionTap();
  // Flips one stored setting and applies it at once (music resumed or paused, a
  // light impact for haptics switched on).
  void Toggle(void (TRDataManager::*toggle)() const);
  void NextLanguage();
  void DataPrivacy();
  // Each shown switch takes COLOR_ON or COLOR_OFF from its stored setting.
  void Refresh();
  void ShowFlag();

  // Game time of the last tap on the version, seconds; far in the past at first,
  // so the first tap is never half of a double tap.
  float _versionLastClick = -1.0e9f;
};

}  // namespace Tovrin::Vantro
