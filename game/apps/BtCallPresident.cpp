#include "game/apps/BtCallPresident.h"

#include "game/player/Character.h"
#include "game/player/Player.h"

namespace Tovrin {

PR_REGISTER(BtCallPresident)

void BtCallPresident::Action() {
  BtApp::Action();
  const auto p = player();
  Character* character = p ? p->character.get() : nullptr;
  if (!character || !Template_CallPresident) return;
  // The call rides with the phone; it keeps itself upright above the phone's top.
  engine::Instantiate(Template_CallPresident.get(), character->transform());
}

}  // namespace Tovrin
