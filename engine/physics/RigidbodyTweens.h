// Rigid-body shortcuts of the tween library: DOMove(rb, to, seconds) and friends run
// in the fixed step, before the physics step, and move the body with MovePosition /
// MoveRotation, so a tweened body still collides (a dynamic one stops at what it runs
// into) instead of being teleported. The tween's target is the rigid body. Positions
// are world metres, durations seconds.
#pragma once
#include <span>

#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"

namespace engine {

Tween DOMove(Rigidbody* rb, const Vector3& to, float duration);
Tween DOMoveX(Rigidbody* rb, float to, float duration);
Tween DOMoveY(Rigidbody* rb, float to, float duration);
Tween DOMoveZ(Rigidbody* rb, float to, float duration);
// To Euler angles in degrees (shortest way by default).
Tween DORotate(Rigidbody* rb, const Vector3& toEuler, float duration, RotateMode mode = RotateMode::Fast);
// Through world waypoints, starting from where the body is.
Tween DOPath(Rigidbody* rb, std::span<const Vector3> path, float duration, PathType type = PathType::Linear,
             int resolution = 10);
// To a world position in `numJumps` arcs rising `jumpPower` metres.
Tween DOJump(Rigidbody* rb, const Vector3& to, float jumpPower, int numJumps, float duration);

}  // namespace engine
