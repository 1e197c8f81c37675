/*
 * Puts itself into the hub's pushNotificationManager slot when it wakes, and does nothing else.
 */
#include "game/services/PushNotificationManager.h"

#include "game/services/TRManager.h"

namespace Tovrin::Vantro {

PR_REGISTER(PushNotificationManager)

void PushNotificationManager::Awake() {
  if (TRManager* hub = TRMANAGER.get()) hub->pushNotificationManager = this;
}

}  // namespace Tovrin::Vantro
