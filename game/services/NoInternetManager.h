// NoInternetManager: the overlay that covers the game while the device has no
// network. The home menu asks CheckInternet() late in every frame while no ad is
// on screen; the overlay follows the last answer.
#pragma once
#include "game/services/BaseManager.h"

namespace Tovrin::Vantro {

class NoInternetManager : public BaseManager {
  PR_OBJECT(NoInternetManager, BaseManager)

  engine::Ref<engine::GameObject> canvas;

  static void DeclareFields(engine::FieldBuilder<NoInternetManager>& f) {
    f.Field("canvas", &NoInternetManager::canvas);
  }

  // Shows the overlay when the network is unreachable, hides it otherwise.
  void CheckInternet();
  bool isShown() const;

 protected:
  void Awake() override;
};

}  // namespace Tovrin::Vantro
