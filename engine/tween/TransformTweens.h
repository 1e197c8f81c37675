// Transform shortcuts of the tween library, named after the calls of the game's
// design: DOMove(transform, to, seconds).SetEase(Ease::InQuad).OnComplete(...).
// Each tween's target is the transform; a missing transform logs one line and gives
// an inactive handle. "Local" variants work in the parent's space; Move/Rotate/Path/
// Jump without "Local" work in world space. Punch, shake and scale are local.
// Positions are metres (in the parent's units for "Local"), durations seconds, scales
// factors.
#pragma once
#include <span>

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace engine {

Tween DOMove(Transform* t, const Vector3& to, float duration);
Tween DOMoveX(Transform* t, float to, float duration);
Tween DOMoveY(Transform* t, float to, float duration);
Tween DOMoveZ(Transform* t, float to, float duration);
Tween DOLocalMove(Transform* t, const Vector3& to, float duration);
Tween DOLocalMoveX(Transform* t, float to, float duration);
Tween DOLocalMoveY(Transform* t, float to, float duration);
Tween DOLocalMoveZ(Transform* t, float to, float duration);

// To Euler angles in degrees: by default the shortest way; FastBeyond360 counts turns.
Tween DORotate(Transform* t, const Vector3& toEuler, float duration, RotateMode mode = RotateMode::Fast);
Tween DOLocalRotate(Transform* t, const Vector3& toEuler, float duration, RotateMode mode = RotateMode::Fast);
Tween DORotateQuaternion(Transform* t, const Quaternion& to, float duration);
Tween DOLocalRotateQuaternion(Transform* t, const Quaternion& to, float duration);

// Local scale: uniform, per axis, or one axis.
Tween DOScale(Transform* t, float to, float duration);
Tween DOScale(Transform* t, const Vector3& to, float duration);
Tween DOScaleX(Transform* t, float to, float duration);
Tween DOScaleY(Transform* t, float to, float duration);
Tween DOScaleZ(Transform* t, float to, float duration);

// Punches of the local scale (factors) / local position (parent's units); `vibrato`
// swings per second (see Tweens::Punch); end on the start value.
Tween DOPunchScale(Transform* t, const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1.0f);
Tween DOPunchPosition(Transform* t, const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1.0f);
// A shake of the local position by up to `strength` in the parent's units, `vibrato`
// shakes per second, `randomness` in degrees (see Tweens::Shake); ends on the start value.
Tween DOShakePosition(Transform* t, float duration, float strength = 1.0f, int vibrato = 10, float randomness = 90.0f,
                      bool fadeOut = true, ShakeRandomnessMode mode = ShakeRandomnessMode::Full);

// Jumps to a world (or local) position in `numJumps` arcs rising `jumpPower` metres
// (parent's units for the local one).
Tween DOJump(Transform* t, const Vector3& to, float jumpPower, int numJumps, float duration);
Tween DOLocalJump(Transform* t, const Vector3& to, float jumpPower, int numJumps, float duration);

// Through world (or local) waypoints, starting from where the transform is.
Tween DOPath(Transform* t, std::span<const Vector3> path, float duration, PathType type = PathType::Linear,
             int resolution = 10);
Tween DOLocalPath(Transform* t, std::span<const Vector3> path, float duration, PathType type = PathType::Linear,
                  int resolution = 10);

}  // namespace engine
