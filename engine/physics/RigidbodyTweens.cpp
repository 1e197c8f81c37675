/*
 * Builds tweens that read the body's simulated pose and write back a move request, which the next
 * physics step carries out. Position, path and jump tweens share one getter and setter;
 * single-axis tweens go through Axis1, which merges its axis into the pending request.
 */
#include "engine/physics/RigidbodyTweens.h"

namespace engine {

// Where the body is headed this step: a move already asked for in this step (another
// axis tween) is built on, not undone.
struct RigidbodyTweenAccess {
  static Vector3 Target(const Rigidbody& b) { return b._hasMove ? b._moveTarget : b.position(); }
};

namespace {

Vector3 GetPosition(Rigidbody& b) { return b.position(); }
void SetPosition(Rigidbody& b, const Vector3& p) { b.MovePosition(p); }
Quaternion GetRotation(Rigidbody& b) { return b.rotation(); }
void SetRotation(Rigidbody& b, const Quaternion& q) { b.MoveRotation(q); }

template <int Axis>
Tween Axis1(Rigidbody* rb, float to, float d) {
  return Tweens::To(
             rb, [](Rigidbody& b) { return b.position()[Axis]; },
             [](Rigidbody& b, float v) {
               // With the body at (4, 0, 0), an X tween asks for (5, 0, 0); a Z tween then starts
               // from that target and asks for (5, 0, 2). Starting from position() would give (4,
               // 0, 2) and lose the X move.
               Vector3 p = RigidbodyTweenAccess::Target(b);
               p[Axis] = v;
               b.MovePosition(p);
             },
             to, d)
      .SetUpdate(UpdateType::Fixed);
}

}  // namespace

// Sets all three axes at once, so it does not build on an axis tween's request from the same step.
Tween DOMove(Rigidbody* rb, const Vector3& to, float d) {
  return Tweens::To(rb, GetPosition, SetPosition, to, d).SetUpdate(UpdateType::Fixed);
}
Tween DOMoveX(Rigidbody* rb, float to, float d) { return Axis1<0>(rb, to, d); }
Tween DOMoveY(Rigidbody* rb, float to, float d) { return Axis1<1>(rb, to, d); }
Tween DOMoveZ(Rigidbody* rb, float to, float d) { return Axis1<2>(rb, to, d); }

Tween DORotate(Rigidbody* rb, const Vector3& toEuler, float d, RotateMode mode) {
  return Tweens::Rotate(rb, GetRotation, SetRotation, toEuler, d, mode).SetUpdate(UpdateType::Fixed);
}

Tween DOPath(Rigidbody* rb, std::span<const Vector3> path, float d, PathType type, int resolution) {
  return Tweens::Path(rb, GetPosition, SetPosition, path, d, type, resolution).SetUpdate(UpdateType::Fixed);
}

Tween DOJump(Rigidbody* rb, const Vector3& to, float jumpPower, int numJumps, float d) {
  return Tweens::Jump(rb, GetPosition, SetPosition, to, jumpPower, numJumps, d).SetUpdate(UpdateType::Fixed);
}

}  // namespace engine
