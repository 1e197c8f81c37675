// SideRoad: a short road beside the main one that carries the phone along its
// waypoints. Its group waits below the road until the GPS app raises it; when the
// phone enters the entry trigger, steering and apps are locked, the camera follows
// without its box, and the phone rides the path in 2.5 s, then runs on straight.
#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "game/foundation/TRBehaviour.h"

namespace engine {
class BoxCollider;
class Collider;
}

namespace Tovrin {

class SideRoad : public TRBehaviour {
  PR_OBJECT(SideRoad, TRBehaviour)

  static constexpr float RIDE_TIME = 2.5f;
  static constexpr int PATH_RESOLUTION = 10;

  std::vector<engine::Ref<engine::Transform>> path;
  engine::Ref<engine::BoxCollider> trigger;

  static void DeclareFields(engine::FieldBuilder<SideRoad>& f) { f.Field("path", &SideRoad::path); }

  // Switches the entry trigger on or off (the GPS app keeps it off while it raises the group).
  void ToggleTriggers(bool value);

  void OnTriggerEnter(engine::Collider* other) override;

 private:
  std::vector<engine::Vector3> _points;
};

}  // namespace Tovrin
