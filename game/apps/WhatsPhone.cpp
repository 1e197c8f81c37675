/*
 * Wires the back button to play the pop and deactivate the screen without destroying it.
 */
#include "game/apps/WhatsPhone.h"

#include "game/apps/ScreenSettings.h"

namespace Tovrin {

PR_REGISTER(WhatsPhone)

void WhatsPhone::Start() {
  if (bBack) bBack->onClick.AddListener([self = engine::Ref<WhatsPhone>(this)] {
      if (!self) return;
      ScreenSettings::Pop();
      self->gameObject()->SetActive(false);
    });
}

}  // namespace Tovrin
