// PushNotificationManager: push notifications have no service on this platform;
// the manager only takes its place in the hub, and its calls do nothing.
#pragma once
#include <string>
#include <string_view>

#include "game/services/BaseManager.h"

namespace Tovrin::Vantro {

class PushNotificationManager : public BaseManager {
  PR_OBJECT(PushNotificationManager, BaseManager)

  void DeleteNotification(std::string_view) {}
  std::string GetStatus() const { return {}; }

 protected:
  void Awake() override;
};

}  // namespace Tovrin::Vantro
