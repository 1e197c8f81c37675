// BtWhatsPhone: the chat app. A tap opens the phone's chat screen; its back button closes it.
#pragma once
#include "game/apps/BtApp.h"

namespace Tovrin {

class BtWhatsPhone : public BtApp {
  PR_OBJECT(BtWhatsPhone, BtApp)

  void Action() override;
};

}  // namespace Tovrin
