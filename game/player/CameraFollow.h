// CameraFollow: moves the camera rig after the running phone on every physics step,
// closing a fixed fraction of the gap per second and staying inside a box of allowed
// positions (the landscape app widens it; a side-road ride switches it off).
#pragma once
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "game/foundation/TRBehaviour.h"
#include "game/player/FollowConstraints.h"

namespace Tovrin {

class CameraFollow : public TRBehaviour {
  PR_OBJECT(CameraFollow, TRBehaviour)

  static constexpr float UNBOUNDED = 9999.0f;

  engine::Ref<engine::Transform> followTarget;
  FollowConstraints followAxis;
  engine::Vector3 followOffset{0, 0, 0};
  engine::Vector3 minPos{0, 0, 0};
  engine::Vector3 maxPos{0, 0, 0};
  bool hardFollow = false;
  engine::Vector3 minP{0, 0, 0};
  engine::Vector3 maxP{0, 0, 0};
  engine::Vector3 startPos{0, 0, 0};
  engine::Quaternion startRot{1, 0, 0, 0};
  float latency = 10.0f;

  static void DeclareFields(engine::FieldBuilder<CameraFollow>& f) {
    f.Field("followTarget", &CameraFollow::followTarget)
        .Field("followAxis", &CameraFollow::followAxis)
        .Field("followOffset", &CameraFollow::followOffset)
        .Field("minPos", &CameraFollow::minPos)
        .Field("maxPos", &CameraFollow::maxPos)
        .Field("hardFollow", &CameraFollow::hardFollow)
        .Field("latency", &CameraFollow::latency);
  }

  // Back to the configured box.
  void Reset() {
    minP = minPos;
    maxP = maxPos;
  }
  // Where the rig wants to be this step, inside the current bounds.
  engine::Vector3 ClampedTarget() const;

 protected:
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
};

}  // namespace Tovrin
