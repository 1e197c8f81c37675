// The rewarded advertisement as the bonus offers ask for it: `ShowRewarded(done)`
// shows one and calls `done(true)` when the player earned the reward, `done(false)`
// otherwise (also at once when no ad can be shown). Returns whether an ad is going
// to be shown. The service hub's ads manager answers it (a test may install its
// own); with neither, every request reports false at once.
#pragma once
#include <functional>

namespace Tovrin::RewardedAd {

using Done = std::function<void(bool rewarded)>;
using Show = std::function<bool(Done done)>;

bool ShowRewarded(Done done);
// Who shows the ads (the hub's ads manager; tests script one). None: no ads.
void Install(Show show);

}  // namespace Tovrin::RewardedAd
