// BtJump: the jump app. A tap stops the phone's body and throws it up; the upgraded
// app throws it higher and a little forward as well.
#pragma once
#include "game/apps/BtApp.h"

namespace Tovrin {

class BtJump : public BtApp {
  PR_OBJECT(BtJump, BtApp)

  static constexpr float UP_FORCE = 300.0f;           // newtons, one physics step
  static constexpr float UPGRADED_UP_FORCE = 400.0f;  // newtons, one physics step
  static constexpr float UPGRADED_FORWARD_FORCE = 100.0f;  // newtons, one physics step

  static void DeclareFields(engine::FieldBuilder<BtJump>&) {}

  void Action() override;
};

}  // namespace Tovrin
