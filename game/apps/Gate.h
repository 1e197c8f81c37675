// Gate: a door on the road that puts its app on the phone's screen when the phone
// has passed through it, or upgrades the same app already taken in this level.
// Gates of one choice group (connectedGates) go dead together: a group grants one app.
#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "game/apps/BtApp.h"
#include "game/foundation/TRBehaviour.h"

namespace Tovrin {

class Gate : public TRBehaviour {
  PR_OBJECT(Gate, TRBehaviour)

  static constexpr float GROW_TIME = 0.5f;  // seconds for a new button to grow in

  engine::Ref<BtApp> app;
  engine::Ref<engine::GameObject> door;
  std::vector<engine::Ref<Gate>> connectedGates;
  bool setApp = true;

  static void DeclareFields(engine::FieldBuilder<Gate>& f) {
    f.Field("app", &Gate::app).Field("door", &Gate::door).Field("connectedGates", &Gate::connectedGates);
  }

  void OnTriggerExit(engine::Collider* other) override;

 private:
  bool _spent = false;
};

}  // namespace Tovrin
