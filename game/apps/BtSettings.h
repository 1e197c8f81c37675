// BtSettings: the settings app. A tap opens the phone's settings screen, where the phone grows,
// shrinks, speeds up or slows down step by step.
#pragma once
#include "game/apps/BtApp.h"

namespace Tovrin {

class BtSettings : public BtApp {
  PR_OBJECT(BtSettings, BtApp)

  void Action() override;
};

}  // namespace Tovrin
