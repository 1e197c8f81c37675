// CameraFollow: moves the camera rig after the running phone on every physics step,
// closing a fixed fraction of the gap per second and staying inside a box of allowed
// positions (the landscape app widens it; a side-road ride switches it off). On each
// axis the rig may follow only a share of the phone's way from the rig's start: a
// rig that follows the phone sideways in full carries the road under a held finger
// along with the phone, and the phone never comes to rest under the finger.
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
  // Per axis, the share (0..1) of the phone's way from the start that the rig follows.
  engine::Vector3 followShare{1, 1, 1};
  // Per axis, the physics steps of the target's last move the rig aims ahead. The rig
  // follows before the step moves the phone, so without a lead it trails by one step's
  // run: a phone that runs faster looks smaller, and a run is seen from farther back
  // than the phone standing at the start.
  engine::Vector3 leadSteps{0, 0, 0};

  static void DeclareFields(engine::FieldBuilder<CameraFollow>& f) {
    f.Field("followTarget", &CameraFollow::followTarget)
        .Field("followAxis", &CameraFollow::followAxis)
        .Field("followOffset", &CameraFollow::followOffset)
        .Field("minPos", &CameraFollow::minPos)
        .Field("maxPos", &CameraFollow::maxPos)
        .Field("hardFollow", &CameraFollow::hardFollow)
        .Field("latency", &CameraFollow::latency)
        .Field("followShare", &CameraFollow::followShare)
        .Field("leadSteps", &CameraFollow::leadSteps);
  }

  // Back to the configured box (and no lead until the target has moved again).
  void Reset() {
    minP = minPos;
    maxP = maxPos;
    _hasLast = false;
    _lead = engine::Vector3(0);
  }
  // Where the rig wants to be this step, inside the current bounds.
  engine::Vector3 ClampedTarget() const;
  // The phone's x (metres) at which, once the rig has followed the phone there, the
  // ground now at `groundX` is back under the same column of the screen: where a
  // finger held on that column will have the phone.
  float RestingX(float groundX) const;
  // The rig's x (metres) once it has followed a phone at `phoneX` (metres).
  float RigXFor(float phoneX) const;

 protected:
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

 private:
  // The target's last move times leadSteps, metres; measured once per physics step.
  void MeasureLead();
  engine::Vector3 _last{0, 0, 0};
  bool _hasLast = false;
  engine::Vector3 _lead{0, 0, 0};
};

}  // namespace Tovrin
