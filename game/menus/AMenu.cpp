/*
 * Connects the menus to the service hub and the stored level. The hub is looked up again on every
 * call, so nothing is cached between calls. When a service is absent, each helper either stays
 * silent or answers with a fallback of its own.
 */
#include "game/menus/AMenu.h"

#include <string>

#include "engine/ui/TextBase.h"
#include "game/foundation/DataManager.h"
#include "game/services/AdsManager.h"
#include "game/services/I18nElement.h"
#include "game/services/I18nManager.h"
#include "game/services/TRManager.h"

namespace Tovrin {

namespace {

// Null covers two cases, no hub and a hub without an ads manager, so callers need a single test.
Vantro::AdsManager* Ads() {
  Vantro::TRManager* hub = TRBehaviour::trManager().get();
  return hub ? hub->adsManager.get() : nullptr;
}

}  // namespace

void AMenu::PlayPop() {
  if (auto hub = trManager()) hub->PlayEffect("UIPop", 1, "", 0.03f);
}

bool AMenu::ShowInterstitial(std::function<void()> continuation, std::string_view placement) {
  if (Vantro::AdsManager* ads = Ads()) return ads->ShowInterstitial(std::move(continuation), -1, false, placement);
  // Runs before this function returns, so the caller gets false only after the continuation has
  // finished.
  if (continuation) continuation();
  return false;
}

bool AMenu::ShowRewarded(std::function<void(bool)> callback) {
  if (Vantro::AdsManager* ads = Ads()) return ads->ShowRewarded(std::move(callback));
  // False tells the caller that no reward was earned.
  if (callback) callback(false);
  return false;
}

bool AMenu::IsAdVisible() {
  const Vantro::AdsManager* ads = Ads();
  return ads && ads->IsInterstitialOrRewardedVisible();
}

std::string AMenu::Localised(std::string_view key) {
  Vantro::TRManager* hub = trManager().get();
  return hub && hub->i18nManager ? hub->i18nManager->GetString(key) : std::string(key);
}

void AMenu::ShowLevel(engine::Ref<engine::Text> label) {
  if (!label) return;
  const auto data = dataManager();
  // The number carries its own leading space: level 7 passes " 7", and without a data manager the
  // suffix is " 1".
  Vantro::I18nElement::Show(label.get(), "Level", " " + std::to_string(data ? data->GetLevel() : DataManager::DEFAULT_LEVEL));
}

}  // namespace Tovrin
