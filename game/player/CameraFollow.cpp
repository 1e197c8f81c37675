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
  const engine::Vector3 target = followTarget ? followTarget->position() : startPos;
  const bool follows[3] = {followAxis.x, followAxis.y, followAxis.z};
  const engine::Vector3 lower = hardFollow ? engine::Vector3(-UNBOUNDED) : minP;
  const engine::Vector3 upper = hardFollow ? engine::Vector3(UNBOUNDED) : maxP;
  engine::Vector3 c;
  for (int a = 0; a < 3; ++a) {
    const float t = follows[a] ? target[a] + followOffset[a] : startPos[a];
    float v = t > upper[a] ? upper[a] : t;
    if (t < lower[a]) v = lower[a];  // an inverted box pins the axis at its lower bound
    c[a] = v;
  }
  return c;
}

void CameraFollow::FixedUpdate() {
  const engine::Vector3 c = ClampedTarget();
  const float f = engine::Mathf::Clamp01(engine::Time::fixedDeltaTime() * latency);
  const engine::Vector3 p = transform()->position();
  transform()->SetPosition(p + (c - p) * f);
}

}  // namespace Tovrin
