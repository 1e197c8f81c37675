/*
 * Decides at launch whether the player's privacy choice is already known and, if not, shows the
 * dialog that asks for it. Awake puts a known answer in force, and Start wires the buttons and
 * opens the dialog when one is missing. The switches change a draft alone; Answer stores a choice,
 * hands it to Consent, whose listeners react at once, and closes the dialog.
 */
#include "game/services/ConsentManager.h"

#include "engine/ads/AdSettings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/DeviceServices.h"
#include "game/services/AdsManager.h"
#include "game/services/TRDataManager.h"
#include "game/services/TRManager.h"

namespace Tovrin::Vantro {

PR_REGISTER(ConsentManager)

void ConsentManager::Awake() {
  TRManager* hub = TRMANAGER.get();
  if (hub) hub->consentManager = this;
  if (content) content->SetActive(false);

  const TRDataManager* data = hub ? hub->dataManager.get() : nullptr;
  // A stored answer comes first, then the environment's, and the dialog is the last resort.
  if (data && data->GetGdprAnswered()) {
    Consent::Set(ConsentChoice{data->GetGdprAds(), data->GetGdprAnalytics()});
  } else if (auto given = Consent::FromEnvironment()) {
    Consent::Set(given);  // a device with nobody to ask: the answer holds for this launch only
  } else {
    Consent::Set(std::nullopt);
    _ask = true;
  }
}

void ConsentManager::Start() {
  if (bAds) bAds->onClick.AddListener([this] {
    // Flips the draft and redraws; the answer in force stays as it is until bSave or bAcceptAll is
    // clicked.
    _draft.personalisedAds = !_draft.personalisedAds;
    Refresh();
  });
  if (bAnalytics) bAnalytics->onClick.AddListener([this] {
    _draft.analytics = !_draft.analytics;
    Refresh();
  });
  if (bAcceptAll) bAcceptAll->onClick.AddListener([this] { Answer(ConsentChoice{true, true}); });
  if (bSave) bSave->onClick.AddListener([this] { Answer(_draft); });
  if (bPrivacy) bPrivacy->onClick.AddListener([this] { OpenPrivacyPage(); });
  // Asked on the first frame, once the text tables are up to word the dialog.
  if (_ask) Show();
}

void ConsentManager::Show() {
  _draft = Consent::Current().value_or(ConsentChoice{});
  if (content) content->SetActive(true);
  Refresh();
}

void ConsentManager::Hide() {
  // Without an answer the call does nothing, so the question cannot be dismissed.
  if (content && Consent::Answered()) content->SetActive(false);
}

bool ConsentManager::isShown() const { return content && content->activeInHierarchy(); }

void ConsentManager::Answer(const ConsentChoice& choice) {
  TRManager* hub = TRMANAGER.get();
  if (hub) hub->PlayEffect("UIPop", 1, "", 0.03f);
  if (const TRDataManager* data = hub ? hub->dataManager.get() : nullptr) {
    data->SetGdprAds(choice.personalisedAds);
    data->SetGdprAnalytics(choice.analytics);
    // Marked as answered after both choices are written, because Awake relies on this flag before
    // it reads them.
    data->SetGdprAnswered();
  }
  engine::Debug::Log(std::string("[Consent] personalised ads ") + (choice.personalisedAds ? "yes" : "no") +
                     ", analytics " + (choice.analytics ? "yes" : "no"));
  // Comes after storing, so listeners that run inside this call find the saved data up to date. An
  // unchanged answer raises no event.
  Consent::Set(choice);
  if (content) content->SetActive(false);
}

void ConsentManager::Refresh() {
  struct Row {
    engine::Image* track;
    engine::GameObject* on;
    engine::GameObject* off;
    bool value;
  } rows[] = {{iAdsSwitch.get(), iAdsOn.get(), iAdsOff.get(), _draft.personalisedAds},
              {iAnalyticsSwitch.get(), iAnalyticsOn.get(), iAnalyticsOff.get(), _draft.analytics}};
  // Both switches go through the same steps; an unassigned image or object is skipped, so a partly
  // wired dialog still works.
  for (const Row& r : rows) {
    if (r.track) r.track->color = r.value ? COLOR_SWITCH_ON : COLOR_SWITCH_OFF;
    if (r.on) r.on->SetActive(r.value);
    if (r.off) r.off->SetActive(!r.value);
  }
}

void ConsentManager::OpenPrivacyPage() {
  if (TRManager* hub = TRMANAGER.get()) hub->PlayEffect("UIPop", 1, "", 0.03f);
  // The page the configuration names, opened in the system browser (http and https only).
  std::string url = AdsManager::DATA_PRIVACY_URL;
  // The settings are loaded only when AdsManager names no page.
  if (url.empty()) url = engine::AdSettings::Load().dataPrivacyUrl;
  if (url.empty()) {
    engine::Debug::LogWarning("[Consent] no privacy page is configured");
    return;
  }
  engine::DeviceServices::OpenURL(url);
}

}  // namespace Tovrin::Vantro
