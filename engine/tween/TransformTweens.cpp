/*
 * Turns each Transform shortcut into one call on Tweens. A shortcut picks a getter and setter
 * pair, which fixes the property and the space it works in, and passes on the target, duration and
 * options. The kind of motion comes from the function called, such as To, Punch or Path.
 * Single-axis versions go through three templates that animate one component as a float. No state
 * is kept here.
 */
#include "engine/tween/TransformTweens.h"

namespace engine {

namespace {
// Getters and setters of the transform's channels, as capture-free lambdas.
constexpr auto GetPosition = [](Transform& t) { return t.position(); };
constexpr auto SetPosition = [](Transform& t, const Vector3& v) { t.SetPosition(v); };
constexpr auto GetLocalPosition = [](Transform& t) { return t.localPosition(); };
constexpr auto SetLocalPosition = [](Transform& t, const Vector3& v) { t.SetLocalPosition(v); };
// Rotations travel as quaternions even when the target is in Euler angles, so DORotate and
// DORotateQuaternion share this pair.
constexpr auto GetRotation = [](Transform& t) { return t.rotation(); };
constexpr auto SetRotation = [](Transform& t, const Quaternion& q) { t.SetRotation(q); };
constexpr auto GetLocalRotation = [](Transform& t) { return t.localRotation(); };
constexpr auto SetLocalRotation = [](Transform& t, const Quaternion& q) { t.SetLocalRotation(q); };
constexpr auto GetScale = [](Transform& t) { return t.localScale(); };
constexpr auto SetScale = [](Transform& t, const Vector3& v) { t.SetLocalScale(v); };

template <int Axis>
Tween WorldAxis(Transform* t, float to, float duration) {
  return Tweens::To(
      t, [](Transform& x) { return x.position()[Axis]; },
      [](Transform& x, float v) {
        // The position is read afresh on each write so the other two axes keep their current
        // values. DOMoveX and DOMoveY can therefore run together; a vector saved at the start
        // would make each undo the other.
        Vector3 p = x.position();
        p[Axis] = v;
        x.SetPosition(p);
      },
      to, duration);
}
template <int Axis>
Tween LocalAxis(Transform* t, float to, float duration) {
  return Tweens::To(
      t, [](Transform& x) { return x.localPosition()[Axis]; },
      [](Transform& x, float v) {
        // Reading and writing in the parent's space leaves the other two local axes alone while
        // the parent moves or turns.
        Vector3 p = x.localPosition();
        p[Axis] = v;
        x.SetLocalPosition(p);
      },
      to, duration);
}
template <int Axis>
Tween ScaleAxis(Transform* t, float to, float duration) {
  return Tweens::To(
      t, [](Transform& x) { return x.localScale()[Axis]; },
      [](Transform& x, float v) {
        // Only this factor changes: with a scale of (1, 2, 3), writing 5 on axis 1 gives (1, 5,
        // 3).
        Vector3 s = x.localScale();
        s[Axis] = v;
        x.SetLocalScale(s);
      },
      to, duration);
}
}  // namespace

Tween DOMove(Transform* t, const Vector3& to, float d) { return Tweens::To(t, GetPosition, SetPosition, to, d); }
Tween DOMoveX(Transform* t, float to, float d) { return WorldAxis<0>(t, to, d); }
Tween DOMoveY(Transform* t, float to, float d) { return WorldAxis<1>(t, to, d); }
Tween DOMoveZ(Transform* t, float to, float d) { return WorldAxis<2>(t, to, d); }
Tween DOLocalMove(Transform* t, const Vector3& to, float d) {
  return Tweens::To(t, GetLocalPosition, SetLocalPosition, to, d);
}
Tween DOLocalMoveX(Transform* t, float to, float d) { return LocalAxis<0>(t, to, d); }
Tween DOLocalMoveY(Transform* t, float to, float d) { return LocalAxis<1>(t, to, d); }
Tween DOLocalMoveZ(Transform* t, float to, float d) { return LocalAxis<2>(t, to, d); }

Tween DORotate(Transform* t, const Vector3& to, float d, RotateMode mode) {
  return Tweens::Rotate(t, GetRotation, SetRotation, to, d, mode);
}
Tween DOLocalRotate(Transform* t, const Vector3& to, float d, RotateMode mode) {
  return Tweens::Rotate(t, GetLocalRotation, SetLocalRotation, to, d, mode);
}
// A quaternion names an orientation, not a number of turns: 360 degrees about z ends where it
// began. Use DORotate with FastBeyond360 to spin.
Tween DORotateQuaternion(Transform* t, const Quaternion& to, float d) {
  return Tweens::To(t, GetRotation, SetRotation, to, d);
}
Tween DOLocalRotateQuaternion(Transform* t, const Quaternion& to, float d) {
  return Tweens::To(t, GetLocalRotation, SetLocalRotation, to, d);
}

// The factor is spread to the three axes first, so 1.5 becomes (1.5, 1.5, 1.5) and an uneven scale
// ends up even.
Tween DOScale(Transform* t, float to, float d) { return Tweens::To(t, GetScale, SetScale, Vector3(to), d); }
Tween DOScale(Transform* t, const Vector3& to, float d) { return Tweens::To(t, GetScale, SetScale, to, d); }
Tween DOScaleX(Transform* t, float to, float d) { return ScaleAxis<0>(t, to, d); }
Tween DOScaleY(Transform* t, float to, float d) { return ScaleAxis<1>(t, to, d); }
Tween DOScaleZ(Transform* t, float to, float d) { return ScaleAxis<2>(t, to, d); }

Tween DOPunchScale(Transform* t, const Vector3& punch, float d, int vibrato, float elasticity) {
  return Tweens::Punch(t, GetScale, SetScale, punch, d, vibrato, elasticity);
}
// Works on the local position although the name lacks "Local", so the object still follows a
// moving parent during the punch.
Tween DOPunchPosition(Transform* t, const Vector3& punch, float d, int vibrato, float elasticity) {
  return Tweens::Punch(t, GetLocalPosition, SetLocalPosition, punch, d, vibrato, elasticity);
}
// Here d comes before strength and both are floats, so swapped arguments still compile.
Tween DOShakePosition(Transform* t, float d, float strength, int vibrato, float randomness, bool fadeOut,
                      ShakeRandomnessMode mode) {
  return Tweens::Shake(t, GetLocalPosition, SetLocalPosition, d, strength, vibrato, randomness, fadeOut, mode);
}

Tween DOJump(Transform* t, const Vector3& to, float power, int jumps, float d) {
  return Tweens::Jump(t, GetPosition, SetPosition, to, power, jumps, d);
}
Tween DOLocalJump(Transform* t, const Vector3& to, float power, int jumps, float d) {
  return Tweens::Jump(t, GetLocalPosition, SetLocalPosition, to, power, jumps, d);
}

// path is only a view of the caller's points; it is handed on as it is, with no copy made here.
Tween DOPath(Transform* t, std::span<const Vector3> path, float d, PathType type, int resolution) {
  return Tweens::Path(t, GetPosition, SetPosition, path, d, type, resolution);
}
Tween DOLocalPath(Transform* t, std::span<const Vector3> path, float d, PathType type, int resolution) {
  return Tweens::Path(t, GetLocalPosition, SetLocalPosition, path, d, type, resolution);
}

}  // namespace engine
