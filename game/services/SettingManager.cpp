/*
 * Connects the settings panel's buttons to the hub's managers and draws the switches from the
 * stored settings. Awake registers the panel with the hub, picks the canvas scaling and decides
 * which switches are offered; Start builds on that when it adds the language button, shows or
 * hides the button row and attaches the remaining click handlers. A tap on a switch flips the
 * stored value, applies it and ends in Refresh, which reads the setting back, so no copy of it is
 * kept here.
 */
#include "game/services/SettingManager.h"

#include "game/services/AdsManager.h"

#include "engine/ads/AdMediation.h"
#include "engine/ads/AdSettings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/platform/DeviceServices.h"
#include "engine/ui/CanvasScaler.h"
#include "game/services/AdsManager.h"
#include "game/services/ConsentManager.h"
#include "game/services/I18nManager.h"
#include "game/services/TRDataManager.h"
#include "game/services/TRManager.h"

namespace Tovrin::Vantro {

PR_REGISTER(SettingManager)

namespace {

void SetShown(engine::Component* c, bool shown) {
  if (c) c->gameObject()->SetActive(shown);
}

// Tests the button's own flag, so a switch still counts as shown while the panel around it is
// closed. An unassigned button counts as hidden.
bool Shown(const engine::Component* c) { return c && c->gameObject()->activeSelf(); }

// The switch's own picture: the image its tint goes to, else the one beside it.
engine::Graphic* SwitchImage(engine::Button* b) {
  if (!b) return nullptr;
  if (b->targetGraphic) return b->targetGraphic.get();
  return b->GetComponent<engine::Graphic>();
}

}  // namespace

void SettingManager::Awake() {
  if (TRManager* hub = TRMANAGER.get()) hub->settingManager = this;

  engine::CanvasScaler* scaler = GetComponent<engine::CanvasScaler>();
  if (!scaler && content) scaler = content->GetComponentInParent<engine::CanvasScaler>(true);
  // Decided once, at wake: a 1920 x 1080 screen gets 0.69, a 1080 x 1920 or a square one gets 0.
  if (scaler) scaler->matchWidthOrHeight = engine::Screen::width() > engine::Screen::height() ? 0.69f : 0.0f;

  TRManager* hub = TRMANAGER.get();
  // Stands in when there is no hub. It is a local of the whole function because config may point
  // to it until the last switch is set.
  const TRConfig defaults;
  const TRConfig* config = hub ? hub->config() : &defaults;
  SetShown(bSoundEffect.get(), config->SoundEffect);
  SetShown(bSoundMusic.get(), config->SoundMusic);
  SetShown(bVibration.get(), config->Vibration);
  // Hidden until Start has counted the languages; with fewer than two it stays hidden, as stepping
  // would lead back to the same one.
  SetShown(bLang.get(), false);

  if (bVersion) bVersion->onClick.AddListener([this] { OnVersionTap(); });
}

void SettingManager::Start() {
  TRManager* hub = TRMANAGER.get();
  // The version waits for the first frame: asking for the A/B sample assigns it,
  // and the sampling service assigns it at its own start, not while the hub wakes.
  if (tVersion) {
    // Application version 1.4 and sample b read "v1.4  sdk", then VERSION, then " (b)". An empty
    // sample leaves the brackets out.
    std::string version = "v" + engine::DeviceServices::ApplicationVersion() + "  sdk" + TRConfig::VERSION;
    const std::string sample = hub ? hub->GetPlayerSample() : std::string();
    if (!sample.empty()) version += " (" + sample + ")";
    tVersion->text = version;
  }
  if (I18nManager* i18n = hub ? hub->i18nManager.get() : nullptr; i18n && i18n->LanguageCount() > 1 && bLang) {
    SetShown(bLang.get(), true);
    ShowFlag();
    bLang->onClick.AddListener([this] { NextLanguage(); });
  }
  // Comes after the language button has been decided, since any one of the four buttons is enough
  // to keep the row visible.
  if (panelBts)
    panelBts->SetActive(Shown(bSoundEffect.get()) || Shown(bSoundMusic.get()) || Shown(bVibration.get()) ||
                        Shown(bLang.get()));
  if (bClose) bClose->onClick.AddListener([this] { Hide(); });
  if (bCloseBlackBG) bCloseBlackBG->onClick.AddListener([this] { Hide(); });
  if (bDataPrivacy) bDataPrivacy->onClick.AddListener([this] { DataPrivacy(); });
  if (bSoundEffect) bSoundEffect->onClick.AddListener([this] { Toggle(&TRDataManager::ToggleSoundEffect); });
  if (bSoundMusic) bSoundMusic->onClick.AddListener([this] { Toggle(&TRDataManager::ToggleSoundMusic); });
  if (bVibration) bVibration->onClick.AddListener([this] { Toggle(&TRDataManager::ToggleVibration); });
  Refresh();
}

// Refreshing on each opening picks up settings that changed while the panel was closed.
void SettingManager::Show() {
  if (content) content->SetActive(true);
  Refresh();
}

void SettingManager::Hide() {
  if (content) content->SetActive(false);
}

bool SettingManager::isShown() const { return content && content->activeInHierarchy(); }

void SettingManager::OnVersionTap() {
  const float now = engine::Time::time();
  // Taps at 10.0 and 10.2 s are 0.2 s apart and open the debugger; taps at 10.0 and 10.5 s do not.
  // Each tap becomes the reference for the next, so a third quick tap opens it again.
  if (now - _versionLastClick < VERSION_DOUBLE_TAP) engine::AdMediation::Get().ShowMediationDebugger();
  _versionLastClick = now;
}

// The setting is flipped first, because the music and effect checks that follow read the stored
// value. Comparing the member pointer picks the extra step for music or haptics; sound effects
// need none beyond the click itself.
void SettingManager::Toggle(void (TRDataManager::*toggle)() const) {
  TRManager* hub = TRMANAGER.get();
  if (!hub || !hub->dataManager) return;
  (hub->dataManager.get()->*toggle)();
  if (toggle == &TRDataManager::ToggleSoundMusic) hub->CheckStartStopMusic();
  if (toggle == &TRDataManager::ToggleVibration) hub->LightImpact(0.03f, "");  // felt only when just switched on
  // Heard only when effects are on: switching them back on answers itself.
  hub->PlayEffect("UIPop", 1, "", 0.03f);
  Refresh();
}

void SettingManager::NextLanguage() {
  TRManager* hub = TRMANAGER.get();
  if (!hub || !hub->i18nManager) return;
  hub->i18nManager->NextLanguages();
  hub->PlayEffect("UIPop", 1, "", 0.03f);
  // Must follow NextLanguages, as the flag is looked up for the language stored by then.
  ShowFlag();
}

void SettingManager::ShowFlag() {
  TRManager* hub = TRMANAGER.get();
  engine::Image* flag = iLang ? iLang.get() : (bLang ? bLang->GetComponent<engine::Image>() : nullptr);
  if (!flag || !hub || !hub->i18nManager) return;
  // A language without a picture assigns null, so the previous language's flag does not stay on
  // the button.
  flag->sprite = hub->i18nManager->GetCurrentStrite();
}

// Tries three ways in order and stops at the first available: the consent manager, the ads
// manager, then the configured page. With none of them it logs a warning and opens nothing.
void SettingManager::DataPrivacy() {
  TRManager* hub = TRMANAGER.get();
  if (hub) hub->PlayEffect("UIPop", 1, "", 0.03f);
  // The player's privacy choice, changed here and in force as soon as it is saved;
  // the dialog links to the privacy page.
  if (hub && hub->consentManager) {
    hub->consentManager->Show();
    return;
  }
  // The ads manager knows whether the consent flow applies here; without one the
  // privacy page opens in the system browser (http and https only).
  if (hub && hub->adsManager) {
    hub->adsManager->DisplayGDPR();
    return;
  }
  const std::string url = engine::AdSettings::Load().dataPrivacyUrl;
  if (url.empty()) {
    engine::Debug::LogWarning("[Settings] no privacy page is configured");
    return;
  }
  engine::DeviceServices::OpenURL(url);
}

// Without a data manager each switch is drawn as on.
void SettingManager::Refresh() {
  const TRManager* hub = TRMANAGER.get();
  const TRDataManager* data = hub ? hub->dataManager.get() : nullptr;
  struct Switch {
    engine::Button* button;
    engine::GameObject* offMark;
    bool on;
  } switches[] = {
      {bSoundEffect.get(), iSoundEffectOff.get(), !data || data->GetSoundEffect()},
      {bSoundMusic.get(), iSoundMusicOff.get(), !data || data->GetSoundMusic()},
      {bVibration.get(), iVibrationOff.get(), !data || data->GetVibration()},
  };
  for (const Switch& s : switches) {
    // A switch that is not offered keeps its tint and its mark untouched.
    if (!Shown(s.button)) continue;
    if (engine::Graphic* g = SwitchImage(s.button)) g->color = s.on ? COLOR_ON : COLOR_OFF;
    if (s.offMark) s.offMark->SetActive(!s.on);
  }
}

}  // namespace Tovrin::Vantro
