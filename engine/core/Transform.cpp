/*
 * Keeps each object's local pose as the stored truth and derives the world pose from it on demand.
 * Local setters write a value and call MarkDirty, which flags the transform and its descendants;
 * world getters call UpdateWorld, which refreshes the parent chain first and clears the flag.
 * World setters convert into the parent's space and then use the local setters, so they share the
 * same marking path. The hierarchy methods edit the sibling lists held by GameObject and Scene,
 * whose entries own their objects and so have to be moved between lists.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Log.h"

namespace engine {

PR_REGISTER(Transform)

namespace {
// One counter serves all transforms and only grows, so a stamp saved earlier differs after a later
// mark. It starts equal to the default _changeStamp; the first mark gives 2.
uint64_t g_stamp = 1;
}

// The flag is set before the watcher is told, so a watcher that reads the pose at once gets a
// fresh one and leaves this transform clean. Children are marked after that, and each clean one
// tells its own watcher.
void Transform::MarkDirty() {
  ++g_stamp;
  // Invariant: a dirty transform has only dirty descendants, so stop at one.
  if (_dirty) {
    _changeStamp = g_stamp;
    return;
  }
  _dirty = true;
  _changeStamp = g_stamp;
  // Only clean-to-dirty: a dirty transform's watcher was told and has not read it yet.
  if (_watcher) _watcher->OnTransformChanged(this, _watchTag);
  if (GameObject* go = gameObject())
    for (const auto& ch : go->children()) ch->transform()->MarkDirty();
}

// Builds translation * rotation * scale by columns: three rotated axes times their scale, then the
// position. With no rotation, p = (5, 0, 0) and sc = (2, 1, 1), the point (1, 0, 0) lands at x = 2
// + 5 = 7.
static Matrix4x4 Trs(const Vector3& p, const Quaternion& q, const Vector3& sc) {
  const glm::mat3 r = glm::mat3_cast(q);
  Matrix4x4 m(1.0f);
  m[0] = Vector4(r[0] * sc.x, 0.0f);
  m[1] = Vector4(r[1] * sc.y, 0.0f);
  m[2] = Vector4(r[2] * sc.z, 0.0f);
  m[3] = Vector4(p, 1.0f);
  return m;
}

// A clean transform has only clean ancestors, because marking one dirties everything below it, so
// the early return needs no look upwards. Otherwise the parent must be refreshed first, since its
// cached values are read directly below.
void Transform::UpdateWorld() const {
  if (!_dirty) return;
  if (_parent) {
    _parent->UpdateWorld();
    _worldRotation = glm::normalize(_parent->_worldRotation * _localRotation);
    _worldScale = _parent->_worldScale * _localScale;
    _worldPosition = Vector3(_parent->_localToWorld * Vector4(_localPosition, 1.0f));
    _localToWorld = _parent->_localToWorld * Trs(_localPosition, _localRotation, _localScale);
  } else {
    _worldRotation = _localRotation;
    _worldScale = _localScale;
    _worldPosition = _localPosition;
    _localToWorld = Trs(_localPosition, _localRotation, _localScale);
  }
  _dirty = false;
}

void Transform::SetLocalPosition(const Vector3& v) {
  _localPosition = v;
  MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
  // Trs needs a unit quaternion to get a pure rotation, and repeated products drift away from
  // length 1.
  _localRotation = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(const Vector3& v) {
  _localScale = v;
  MarkDirty();
}
void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
  _localPosition = p;
  _localRotation = glm::normalize(q);
  MarkDirty();
}

Vector3 Transform::position() const {
  UpdateWorld();
  return _worldPosition;
}
Quaternion Transform::rotation() const {
  UpdateWorld();
  return _worldRotation;
}
Vector3 Transform::lossyScale() const {
  UpdateWorld();
  return _worldScale;
}
const Matrix4x4& Transform::localToWorldMatrix() const {
  UpdateWorld();
  return _localToWorld;
}

// The parent's inverse matrix undoes its position, rotation and scale: under an unrotated parent
// at x = 10 with scale 2, world x = 14 is stored as local x = 2.
void Transform::SetPosition(const Vector3& v) {
  if (_parent) SetLocalPosition(_parent->InverseTransformPoint(v));
  else SetLocalPosition(v);
}
void Transform::SetRotation(const Quaternion& q) {
  // World rotation is parent * local, so local is inverse(parent) * world.
  if (_parent) SetLocalRotation(glm::inverse(_parent->rotation()) * q);
  else SetLocalRotation(q);
}
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  if (_parent) SetLocalPositionAndRotation(_parent->InverseTransformPoint(p), glm::inverse(_parent->rotation()) * q);
  else SetLocalPositionAndRotation(p, q);
}

Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(localToWorldMatrix() * Vector4(p, 1.0f)); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  return Vector3(glm::inverse(localToWorldMatrix()) * Vector4(p, 1.0f));
}
Vector3 Transform::TransformVector(const Vector3& v) const { return Vector3(localToWorldMatrix() * Vector4(v, 0.0f)); }

void Transform::Translate(const Vector3& d, Space relativeTo) {
  // Self applies only the rotation to the offset, so scale does not change the distance moved.
  if (relativeTo == Space::Self) SetPosition(position() + TransformDirection(d));
  else SetPosition(position() + d);
}

void Transform::Rotate(const Vector3& euler, Space relativeTo) {
  const Quaternion r = EulerToQuat(euler);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (relativeTo == Space::Self) SetLocalRotation(_localRotation * r);
  else SetRotation(r * rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
  const Vector3 d = target - position();
  // A target at this position gives no direction to face, so the rotation stays as it is.
  if (glm::length(d) < 1e-6f) return;
  SetRotation(LookRotation(d, worldUp));
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->_parent) t = t->_parent;
  return const_cast<Transform*>(t);
}

int Transform::childCount() const { return gameObject() ? static_cast<int>(gameObject()->children().size()) : 0; }

Transform* Transform::GetChild(int index) const {
  const auto& ch = gameObject()->children();
  if (index < 0 || index >= static_cast<int>(ch.size())) return nullptr;
  return ch[static_cast<size_t>(index)]->transform();
}

// Takes one name per round: "A/B" looks for "A" among the children, then for "B" below it. The
// first sibling with a matching name wins and later namesakes are not tried. An empty path gives
// null, not this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty() && cur) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (const auto& ch : cur->gameObject()->children())
      if (ch->name == part) {
        next = ch->transform();
        break;
      }
    cur = next;
    if (slash == std::string_view::npos) break;
    path = path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur == this ? nullptr : cur);
}

// A transform counts as a child of itself, which is how SetParent also refuses to put an object
// under itself.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->_parent)
    if (t == other) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  if (_parent) {
    const auto& ch = _parent->gameObject()->children();
    for (size_t i = 0; i < ch.size(); ++i)
      if (ch[i].get() == gameObject()) return static_cast<int>(i);
    return 0;
  }
  if (Scene* s = gameObject()->scene()) return s->RootIndex(gameObject());
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  std::vector<std::unique_ptr<GameObject>>* list = nullptr;
  if (_parent) list = &_parent->gameObject()->_children;
  else if (Scene* s = gameObject()->scene()) list = &s->_roots;
  if (!list) return;
  auto it = std::find_if(list->begin(), list->end(), [&](const auto& p) { return p.get() == gameObject(); });
  if (it == list->end()) return;
  auto owned = std::move(*it);
  list->erase(it);
  // The index counts positions after the object has been taken out: moving A to 1 in A, B, C
  // leaves B, C and gives B, A, C. Clamping to the shortened size allows insertion at the end.
  index = std::clamp(index, 0, static_cast<int>(list->size()));
  list->insert(list->begin() + index, std::move(owned));
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

void Transform::SetParent(Transform* p, bool worldPositionStays) {
  GameObject* go = gameObject();
  if (p == _parent || !go) return;
  if (p && p->IsChildOf(this)) return;  // would make a cycle
  if (p && p->gameObject()->isLive() != go->isLive()) {
    Debug::LogError("[Engine] SetParent between a template and a live object: " + go->name);
    return;
  }
  // Read while the old parent is still in place, since the world pose is derived from it.
  const Vector3 wp = position();
  const Quaternion wr = rotation();
  const Vector3 ws = lossyScale();

  std::unique_ptr<GameObject> owned;
  if (_parent) owned = _parent->gameObject()->DetachChild(go);
  else if (go->scene()) owned = go->scene()->DetachRoot(go);
  if (!owned) return;  // a dormant root is owned by its holder and cannot move

  ++GameObject::_parentChanges;
  _parent = p;
  if (p) {
    GameObject* np = p->gameObject();
    np->_children.push_back(std::move(owned));
    if (np->scene() != go->scene()) go->SetLive(np->scene());
  } else {
    Scene* s = go->scene();
    if (s) s->AddRoot(std::move(owned));
  }
  if (worldPositionStays) {
    _dirty = false;  // force the recompute below to start from a clean mark
    MarkDirty();
    SetPositionAndRotation(wp, wr);
    const Vector3 ps = p ? p->lossyScale() : Vector3(1);
    // Dividing by the parent's scale keeps the world scale: 6 under a parent of 2 becomes 3. On an
    // axis where the parent's scale is 0 the world value is stored undivided.
    SetLocalScale(Vector3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z));
  } else {
    // MarkDirty stops at a dirty transform, so the flag is cleared first to make the mark reach
    // the children and the watcher.
    _dirty = false;
    MarkDirty();
  }
  go->RefreshActive(p ? p->gameObject()->activeInHierarchy() : true);
  GameObject::NoteTreeChange(go);  // its old place was told when it was detached
}

}  // namespace engine
