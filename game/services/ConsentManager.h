// ConsentManager: the privacy dialog. On the first launch it covers the game
// until the player answers: personalised ads yes or no, analytics yes or no, a
// link to the publisher's privacy page. Both switches start off, "Accept all"
// turns both on, "Save my choices" keeps them as set. The answer is stored with
// the service data and put in force at once (see Consent.h); the settings
// panel's privacy action opens the same dialog to change it, and a change takes
// effect as soon as it is saved.
#pragma once
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/services/BaseManager.h"
#include "game/services/Consent.h"

namespace Tovrin::Vantro {

class ConsentManager : public BaseManager {
  PR_OBJECT(ConsentManager, BaseManager)

  static inline const engine::Color COLOR_SWITCH_ON{0.18f, 0.78f, 0.33f, 1.0f};
  static inline const engine::Color COLOR_SWITCH_OFF{0.72f, 0.75f, 0.80f, 1.0f};

  engine::Ref<engine::GameObject> content;
  engine::Ref<engine::Button> bAds;
  engine::Ref<engine::Button> bAnalytics;
  engine::Ref<engine::Image> iAdsSwitch;
  engine::Ref<engine::GameObject> iAdsOn;
  engine::Ref<engine::GameObject> iAdsOff;
  engine::Ref<engine::Image> iAnalyticsSwitch;
  engine::Ref<engine::GameObject> iAnalyticsOn;
  engine::Ref<engine::GameObject> iAnalyticsOff;
  engine::Ref<engine::Button> bPrivacy;
  engine::Ref<engine::Button> bAcceptAll;
  engine::Ref<engine::Button> bSave;

  static void DeclareFields(engine::FieldBuilder<ConsentManager>& f) {
    f.Field("content", &ConsentManager::content)
        .Field("bAds", &ConsentManager::bAds)
        .Field("bAnalytics", &ConsentManager::bAnalytics)
        .Field("iAdsSwitch", &ConsentManager::iAdsSwitch)
        .Field("iAdsOn", &ConsentManager::iAdsOn)
        .Field("iAdsOff", &ConsentManager::iAdsOff)
        .Field("iAnalyticsSwitch", &ConsentManager::iAnalyticsSwitch)
        .Field("iAnalyticsOn", &ConsentManager::iAnalyticsOn)
        .Field("iAnalyticsOff", &ConsentManager::iAnalyticsOff)
        .Field("bPrivacy", &ConsentManager::bPrivacy)
        .Field("bAcceptAll", &ConsentManager::bAcceptAll)
        .Field("bSave", &ConsentManager::bSave);
  }

  // Opens the dialog with the switches as the answer in force (both off before one).
  void Show();
  bool isShown() const;
  // Closes the dialog without a change (the back key); a first launch's question
  // stays until it is answered.
  void Hide();
  // The switches as they stand on the dialog.
  const ConsentChoice& draft() const { return _draft; }
  // Stores the answer, puts it in force and closes the dialog.
  void Answer(const ConsentChoice& choice);

 protected:
  void Awake() override;
  void Start() override;

 private:
  void Refresh();
  void OpenPrivacyPage();

  ConsentChoice _draft;
  bool _ask = false;
};

}  // namespace Tovrin::Vantro
