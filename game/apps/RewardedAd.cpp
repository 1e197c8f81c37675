#include "game/apps/RewardedAd.h"

#include <utility>

namespace Tovrin::RewardedAd {

namespace {
Show& Installed() {
  static Show show;
  return show;
}
}  // namespace

bool ShowRewarded(Done done) {
  if (Show& show = Installed()) return show(std::move(done));
  if (done) done(false);
  return false;
}

void Install(Show show) { Installed() = std::move(show); }

}  // namespace Tovrin::RewardedAd
