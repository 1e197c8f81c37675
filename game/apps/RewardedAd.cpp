/*
 * Routes an ad request to the installed provider if there is one, else to the hub's ads manager,
 * else answers false.
 */
#include "game/apps/RewardedAd.h"

#include <utility>

#include "game/foundation/TRBehaviour.h"
#include "game/services/AdsManager.h"
#include "game/services/TRManager.h"

namespace Tovrin::RewardedAd {

namespace {
// A function-local static is built on first use, so Install works however early it runs.
Show& Installed() {
  static Show show;
  return show;
}
}  // namespace

bool ShowRewarded(Done done) {
  if (Show& show = Installed()) return show(std::move(done));
  if (Vantro::TRManager* hub = TRBehaviour::trManager().get(); hub && hub->adsManager)
    return hub->adsManager->ShowRewarded(std::move(done));
  if (done) done(false);
  return false;
}

void Install(Show show) { Installed() = std::move(show); }

}  // namespace Tovrin::RewardedAd
