// Button: a selectable that raises onClick when a press is released on it without
// turning into a drag, while it is interactable.
#pragma once
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable {
  PR_OBJECT(Button, Selectable)
  // AddListener returns a token for RemoveListener; RemoveAllListeners clears it.
  Event<> onClick;

 protected:
  void OnPointerClick(const PointerEventData&) override;
};

}  // namespace engine
