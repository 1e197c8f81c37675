/*
 * A tap runs the shared app action, then shows the player's settings screen if both exist.
 */
#include "game/apps/BtSettings.h"

#include "game/apps/ScreenSettings.h"
#include "game/player/Player.h"

namespace Tovrin {

PR_REGISTER(BtSettings)

void BtSettings::Action() {
  BtApp::Action();
  ScreenSettings::Pop();
  if (const auto p = player(); p && p->screenSettings) p->screenSettings->SetActive(true);
}

}  // namespace Tovrin
