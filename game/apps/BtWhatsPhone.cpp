/*
 * A tap runs the shared app action, then shows the player's chat screen if both exist.
 */
#include "game/apps/BtWhatsPhone.h"

#include "game/apps/ScreenSettings.h"
#include "game/player/Player.h"

namespace Tovrin {

PR_REGISTER(BtWhatsPhone)

void BtWhatsPhone::Action() {
  BtApp::Action();
  ScreenSettings::Pop();
  if (const auto p = player(); p && p->screenWhatsPhone) p->screenWhatsPhone->SetActive(true);
}

}  // namespace Tovrin
