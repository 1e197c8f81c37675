// Transform: position, rotation and scale of a GameObject relative to its parent,
// with the world pose computed on demand and cached until something above moves.
// Children are kept in sibling order; the GameObject owns them.
#pragma once
#include <cstdint>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class Space { World, Self };

class Transform;

// Hears that a watched transform's world pose may have changed, so that a system
// mirroring poses (the physics world) need not poll every transform every step.
class TransformWatcher {
 public:
  virtual void OnTransformChanged(Transform* t, uint32_t tag) = 0;

 protected:
  ~TransformWatcher() = default;
};

class Transform final : public Component {
  PR_OBJECT(Transform, Component)
  Transform() = default;

  Transform* parent() const { return _parent; }
  // Moves this object under `p` (null: to the root of its scene). With
  // `worldPositionStays` the world pose is kept, else the local one.
  void SetParent(Transform* p, bool worldPositionStays = true);
  Transform* root() const;
  int childCount() const;
  Transform* GetChild(int index) const;
  // Child by name, or a path of names "A/B/C" below this transform.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform* other) const;

  // Position in the parent's space, in the parent's units (metres under an unscaled parent).
  const Vector3& localPosition() const { return _localPosition; }
  void SetLocalPosition(const Vector3& v);
  const Quaternion& localRotation() const { return _localRotation; }
  void SetLocalRotation(const Quaternion& q);
  // Scale factors relative to the parent (1 = unscaled).
  const Vector3& localScale() const { return _localScale; }
  void SetLocalScale(const Vector3& v);
  // Local rotation as Euler angles in degrees (z, x, y order), each in [0, 360).
  Vector3 localEulerAngles() const { return QuatToEuler(_localRotation); }
  void SetLocalEulerAngles(const Vector3& deg) { SetLocalRotation(EulerToQuat(deg)); }
  // Local position (parent's units) and rotation in one write.
  void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q);

  // World position, in metres.
  Vector3 position() const;
  void SetPosition(const Vector3& v);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& q);
  // World rotation as Euler angles in degrees (z, x, y order), each in [0, 360).
  Vector3 eulerAngles() const { return QuatToEuler(rotation()); }
  void SetEulerAngles(const Vector3& deg) { SetRotation(EulerToQuat(deg)); }
  // World position (metres) and rotation in one write.
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
  // World scale factors, ignoring any shear from rotated non-uniform parents.
  Vector3 lossyScale() const;

  Vector3 forward() const { return rotation() * Vec3::forward; }
  Vector3 up() const { return rotation() * Vec3::up; }
  Vector3 right() const { return rotation() * Vec3::right; }
  void SetForward(const Vector3& f) { SetRotation(LookRotation(f, Vec3::up)); }

  const Matrix4x4& localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
  // Local point to world metres, and back.
  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
  // Local vector to world, scaled and rotated (a local offset to world metres).
  Vector3 TransformVector(const Vector3& v) const;

  // Moves by `delta` metres along the axes of `relativeTo`.
  void Translate(const Vector3& delta, Space relativeTo = Space::Self);
  // Turns by Euler angles in degrees about the axes of `relativeTo`.
  void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
  void LookAt(const Vector3& worldTarget, const Vector3& worldUp = Vec3::up);

  // Bumped whenever the world pose of this transform may have changed (its own
  // or an ancestor's move); systems keep the last value they saw.
  uint64_t changeStamp() const { return _changeStamp; }

  // One watcher per transform (null: none), told with `tag` the first time the world
  // pose may change after it was last read; a watcher reads the pose when told, so
  // that it hears the next change too.
  void SetWatcher(TransformWatcher* w, uint32_t tag = 0) {
    _watcher = w;
    _watchTag = tag;
  }
  TransformWatcher* watcher() const { return _watcher; }
  uint32_t watchTag() const { return _watchTag; }

 private:
  friend class GameObject;
  friend class Scene;
  friend struct Cloner;
  void MarkDirty();
  void UpdateWorld() const;

  Transform* _parent = nullptr;
  Vector3 _localPosition{0, 0, 0};
  Quaternion _localRotation{1, 0, 0, 0};
  Vector3 _localScale{1, 1, 1};
  uint64_t _changeStamp = 1;
  TransformWatcher* _watcher = nullptr;
  uint32_t _watchTag = 0;
  mutable bool _dirty = true;
  mutable Vector3 _worldPosition{0, 0, 0};
  mutable Quaternion _worldRotation{1, 0, 0, 0};
  mutable Vector3 _worldScale{1, 1, 1};
  mutable Matrix4x4 _localToWorld{1.0f};
};

}  // namespace engine
