#include "game/player/CameraFollow.h"

#include "engine/core/Time.h"

namespace Tovrin {

PR_REGISTER(CameraFollow)

void CameraFollow::Awake() {
  TRBehaviour::Awake();
  // The box is usable before the first frame (a map reset may come first).
  Reset();
}

void CameraFollow::Start() {
  startPos = transform()->position();
  startRot = transform()->rotation();
  Reset();
}

engine::Vector3 CameraFollow::ClampedTarget() const {
  const engine::Vector3 target = followTarget ? followTarget->position() + _lead : startPos;
  const bool follows[3] = {followAxis.x, followAxis.y, followAxis.z};
  const engine::Vector3 lower = hardFollow ? engine::Vector3(-UNBOUNDED) : minP;
  const engine::Vector3 upper = hardFollow ? engine::Vector3(UNBOUNDED) : maxP;
  engine::Vector3 c;
  for (int a = 0; a < 3; ++a) {
    const float share = engine::Mathf::Clamp01(followShare[a]);
    const float t = follows[a] ? startPos[a] + (target[a] + followOffset[a] - startPos[a]) * share : startPos[a];
    float v = t > upper[a] ? upper[a] : t;
    if (t < lower[a]) v = lower[a];  // an inverted box pins the axis at its lower bound
    c[a] = v;
  }
  return c;
}

float CameraFollow::RigXFor(float phoneX) const {
  const float t =
      followAxis.x ? startPos.x + (phoneX + followOffset.x - startPos.x) * engine::Mathf::Clamp01(followShare.x) : startPos.x;
  if (hardFollow) return t;
  float v = t > maxP.x ? maxP.x : t;
  if (t < minP.x) v = minP.x;
  return v;
}

float CameraFollow::RestingX(float groundX) const {
  // The camera only slides sideways, so a column of the screen meets the phone's row
  // of ground at a fixed offset from the rig; at rest the phone sits at that offset.
  const float offset = groundX - transform()->position().x;
  const float share = engine::Mathf::Clamp01(followShare.x);
  // A rig that stays put, or follows the phone in full, leaves the phone where the ground is.
  if (!followAxis.x || share >= 1.0f) return groundX;
  // x - RigXFor(x) = offset: solved inside the box first, then against the edge the
  // rig would rest on.
  const float x = (offset + startPos.x + share * (followOffset.x - startPos.x)) / (1.0f - share);
  const float rig = RigXFor(x);
  const float inside = startPos.x + (x + followOffset.x - startPos.x) * share;
  return rig == inside ? x : offset + rig;
}

void CameraFollow::MeasureLead() {
  if (!followTarget) return;
  const engine::Vector3 now = followTarget->position();
  _lead = _hasLast ? (now - _last) * leadSteps : engine::Vector3(0);
  _last = now;
  _hasLast = true;
}

void CameraFollow::FixedUpdate() {
  MeasureLead();
  const engine::Vector3 c = ClampedTarget();
  const float f = engine::Mathf::Clamp01(engine::Time::fixedDeltaTime() * latency);
  const engine::Vector3 p = transform()->position();
  transform()->SetPosition(p + (c - p) * f);
}

}  // namespace Tovrin
