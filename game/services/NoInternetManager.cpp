/*
 * Starts with the overlay hidden, then switches it to match the network state whenever
 * CheckInternet is called. Without a canvas, the check does nothing.
 */
#include "game/services/NoInternetManager.h"

#include "engine/core/GameObject.h"
#include "engine/platform/DeviceServices.h"
#include "game/services/TRManager.h"

namespace Tovrin::Vantro {

PR_REGISTER(NoInternetManager)

void NoInternetManager::Awake() {
  if (TRManager* hub = TRMANAGER.get()) hub->noInternetManager = this;
  if (canvas) canvas->SetActive(false);
}

void NoInternetManager::CheckInternet() {
  if (!canvas) return;
  const bool offline = engine::DeviceServices::InternetReachability() == engine::NetworkReachability::NotReachable;
  // Only a change touches the object: the question comes every frame.
  if (canvas->activeSelf() != offline) canvas->SetActive(offline);
}

// Asks for the state in the hierarchy, so an active canvas under an inactive parent does not count
// as shown.
bool NoInternetManager::isShown() const { return canvas && canvas->activeInHierarchy(); }

}  // namespace Tovrin::Vantro
