// MenuHome: the home menu shown in Home. Play starts the run after an interstitial
// chance; the settings button opens the publisher's settings panel and the skins
// button the skins menu. It shows the stored battery level as a caption ("Lvl 3")
// and a gauge, owns the battery upgrade, and while it is shown (and no ad covers
// the screen) asks the connectivity service every frame whether the device is
// online. It also shows the level the next run plays.
#pragma once
#include <string>
#include <vector>

#include "engine/tween/Tween.h"
#include "game/menus/AMenu.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace Tovrin {

class BonusApp;

class MenuHome : public AMenu {
  PR_OBJECT(MenuHome, AMenu)

  // Gauge steps: one battery level fills a tenth of it.
  static constexpr float GAUGE_PER_LEVEL = 0.1f;

  engine::Ref<engine::Button> bPlay;
  engine::Ref<engine::Button> bSetting;
  // The bonus-app offers placed on the home menu; each works on its own, so the
  // menu never reads them.
  std::vector<engine::Ref<BonusApp>> bonuses;
  engine::Ref<engine::Button> bBatteryUp;
  engine::Ref<engine::Button> bSkins;
  engine::Ref<engine::Image> iBattery;
  // The battery caption; its parent is the frame that pulses on an upgrade.
  engine::Ref<engine::Text> tLevel;
  // "Level N": the level the play button starts, refreshed on every display.
  engine::Ref<engine::Text> tLevelTitle;

  static void DeclareFields(engine::FieldBuilder<MenuHome>& f);

  // The battery upgrade: stores the next level at once, pulses the caption's
  // frame, and changes the caption at 0.2 s while the gauge fills over 0.5 s.
  void IncreaseBatteryLevel();

  // "Lvl " (in the player's language, following it) and the battery level on `label`.
  static void ShowCaption(engine::Text* label, int batteryLevel);

 protected:
  void Start() override;
  void OnEnable() override;
  void LateUpdate() override;

 private:
  void OnPlay();
  void OnSetting();
  void OnSkins();
  int BatteryLevel() const;

  engine::Tween _batteryUpPulse;
};

}  // namespace Tovrin
