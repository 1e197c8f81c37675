/*
 * Plays the configured clip once through the hub when the object starts.
 */
#include "game/apps/FxSound.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "game/services/TRManager.h"

namespace Tovrin {

PR_REGISTER(FxSound)

void FxSound::Start() {
  if (effect.empty()) return;
  // Reversed bounds still work, and equal bounds need no random draw.
  const float lo = std::min(minPitch, maxPitch), hi = std::max(minPitch, maxPitch);
  if (auto hub = trManager()) hub->PlayEffect(effect, volume, lo < hi ? engine::Random::Range(lo, hi) : lo, "", 0.03f);
}

}  // namespace Tovrin
