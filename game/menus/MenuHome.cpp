/*
 * Drives the home screen: Start wires the buttons and draws the stored battery level, and each
 * enable refreshes the level title and the music. Play changes the game state only from the
 * interstitial's callback. The battery upgrade stores its new level first and then animates the
 * caption and the gauge towards it, using the same caption and gauge scale as Start.
 */
#include "game/menus/MenuHome.h"

#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextBase.h"
#include "engine/ui/UITweens.h"
#include "game/apps/BonusApp.h"
#include "game/flow/Game.h"
#include "game/foundation/DataManager.h"
#include "game/skins/MenuSkins.h"
#include "game/services/I18nElement.h"
#include "game/services/NoInternetManager.h"
#include "game/services/SettingManager.h"
#include "game/services/SoundManager.h"
#include "game/services/TRManager.h"

namespace Tovrin {

PR_REGISTER(MenuHome)

void MenuHome::DeclareFields(engine::FieldBuilder<MenuHome>& f) {
  f.Field("bPlay", &MenuHome::bPlay)
      .Field("bSetting", &MenuHome::bSetting)
      .Field("bonuses", &MenuHome::bonuses)
      .Field("bBatteryUp", &MenuHome::bBatteryUp)
      .Field("bSkins", &MenuHome::bSkins)
      .Field("iBattery", &MenuHome::iBattery)
      .Field("tLevel", &MenuHome::tLevel)
      .Field("tLevelTitle", &MenuHome::tLevelTitle);
}

void MenuHome::ShowCaption(engine::Text* label, int batteryLevel) {
  Vantro::I18nElement::Show(label, "Lvl", " " + std::to_string(batteryLevel));
}

int MenuHome::BatteryLevel() const {
  const auto data = dataManager();
  // Without a data manager the level counts as 1, so the caption and the gauge still have a value
  // to show.
  return data ? data->GetBatteryLevel() : 1;
}

void MenuHome::Start() {
  const int b = BatteryLevel();
  ShowCaption(tLevel.get(), b);
  // Level 3 gives a fill of 0.3, and level 10 fills the gauge.
  if (iBattery) iBattery->SetFillAmount(b * GAUGE_PER_LEVEL);
  if (bBatteryUp) _batteryUpPulse = engine::DOScale(bBatteryUp->transform(), 1.32f, 0.25f).SetLoops(-1, engine::LoopType::Yoyo);
  if (bPlay) bPlay->onClick.AddListener([this] { OnPlay(); });
  if (bSetting) bSetting->onClick.AddListener([this] { OnSetting(); });
  // The upgrade is not offered in play: nothing shows the button again.
  if (bBatteryUp) bBatteryUp->gameObject()->SetActive(false);
  if (bSkins) bSkins->onClick.AddListener([this] { OnSkins(); });
}

void MenuHome::OnEnable() {
  ShowLevel(tLevelTitle);
  if (auto hub = trManager()) hub->PlayMusic(Vantro::SoundManager::MUSIC_HOME);
}

void MenuHome::OnPlay() {
  PlayPop();
  engine::Ref<Game> g = game();
  ShowInterstitial([g] {
    if (g) g->SetState(States::Playing);
  });
}

void MenuHome::OnSetting() {
  if (auto hub = trManager(); hub && hub->settingManager) hub->settingManager->Show();
}

void MenuHome::OnSkins() {
  Game* g = game().get();
  if (!g) return;
  g->HideAllMenus();
  if (g->menuSkins) g->menuSkins->Display();
}

void MenuHome::IncreaseBatteryLevel() {
  // Computed once, so the store, the caption and the gauge agree: from level 3 the upgrade stores
  // 4 and the gauge runs to 0.4.
  const int level = BatteryLevel() + 1;
  if (auto data = dataManager()) data->SetBatteryLevel(level);
  // An even number of yoyo loops brings the frame back to its starting scale: out, back, out,
  // back, 1 s in all.
  if (tLevel && tLevel->transform()->parent())
    engine::DOScale(tLevel->transform()->parent(), 1.4f, 0.25f).SetLoops(4, engine::LoopType::Yoyo);
  // The delayed callback holds the caption and the level itself, so it does not reach through the
  // menu when it runs.
  engine::Ref<engine::Text> caption = tLevel;
  engine::Sequence s = engine::Tweens::Sequence();
  s.AppendInterval(0.2f).AppendCallback([caption, level] {
    ShowCaption(caption.get(), level);
  });
  if (iBattery) s.Join(engine::DOFillAmount(iBattery.get(), level * GAUGE_PER_LEVEL, 0.5f));
}

void MenuHome::LateUpdate() {
  if (IsAdVisible()) return;  // never raise the no-network overlay over an ad
  if (auto hub = trManager(); hub && hub->noInternetManager) hub->noInternetManager->CheckInternet();
}

}  // namespace Tovrin
