// WhatsPhone: the chat screen on the phone itself, opened by the chat app. It shows
// its authored conversation and only closes again.
#pragma once
#include "engine/ui/Button.h"
#include "game/foundation/TRBehaviour.h"

namespace Tovrin {

class WhatsPhone : public TRBehaviour {
  PR_OBJECT(WhatsPhone, TRBehaviour)

  engine::Ref<engine::Button> bBack;

  static void DeclareFields(engine::FieldBuilder<WhatsPhone>& f) { f.Field("bBack", &WhatsPhone::bBack); }

 protected:
  void Start() override;
};

}  // namespace Tovrin
