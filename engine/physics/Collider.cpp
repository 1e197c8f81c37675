#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine {

PR_REGISTER(Collider)
PR_REGISTER(BoxCollider)
PR_REGISTER(SphereCollider)
PR_REGISTER(CapsuleCollider)
PR_REGISTER(MeshCollider)

Collider::~Collider() {
  if (_world && _proxy >= 0) _world->impl().RemoveCollider(this);
}

void Collider::EngineEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) {
    _world = w;
    w->impl().AddCollider(this);
  }
  OnEnable();
}

void Collider::EngineDisable() {
  if (_world && _proxy >= 0) _world->impl().RemoveCollider(this);
  _world = nullptr;
  OnDisable();
}

void Collider::SetIsTrigger(bool v) {
  if (_isTrigger == v) return;
  _isTrigger = v;
  if (_world && _proxy >= 0) _world->impl().ColliderReregister(this);
}

PhysicMaterial* Collider::sharedMaterial() const { return _sharedMaterial.get(); }

void Collider::SetSharedMaterial(PhysicMaterial* m) {
  _sharedMaterial = m;
  if (_world && _proxy >= 0) {
    PhysicsWorldImpl& w = _world->impl();
    const ColliderProxy& p = w.colliders[static_cast<size_t>(_proxy)];
    if (p.object) w.ApplyMaterial(p.object, this);
    else if (p.body >= 0) w.RebuildBodyShape(p.body);
  }
}

Rigidbody* Collider::attachedRigidbody() const {
  if (_world && _proxy >= 0) {
    const PhysicsWorldImpl& w = _world->impl();
    const int b = w.colliders[static_cast<size_t>(_proxy)].body;
    return b >= 0 ? w.bodies[static_cast<size_t>(b)].rb : nullptr;
  }
  return GetComponentInParent<Rigidbody>();
}

void Collider::ShapeChanged() {
  if (_world && _proxy >= 0) _world->impl().ColliderShapeChanged(this);
}

// ---------------------------------------------------------------------------

void BoxCollider::SetCenter(const Vector3& c) {
  if (_center == c) return;
  _center = c;
  ShapeChanged();
}
void BoxCollider::SetSize(const Vector3& s) {
  if (_size == s) return;
  _size = s;
  ShapeChanged();
}
ColliderShape BoxCollider::shape() const {
  ColliderShape d;
  d.kind = ColliderShapeKind::Box;
  d.center = _center;
  d.size = _size;
  return d;
}

void SphereCollider::SetCenter(const Vector3& c) {
  if (_center == c) return;
  _center = c;
  ShapeChanged();
}
void SphereCollider::SetRadius(float r) {
  if (_radius == r) return;
  _radius = r;
  ShapeChanged();
}
ColliderShape SphereCollider::shape() const {
  ColliderShape d;
  d.kind = ColliderShapeKind::Sphere;
  d.center = _center;
  d.radius = _radius;
  return d;
}

void CapsuleCollider::SetCenter(const Vector3& c) {
  if (_center == c) return;
  _center = c;
  ShapeChanged();
}
void CapsuleCollider::SetRadius(float r) {
  if (_radius == r) return;
  _radius = r;
  ShapeChanged();
}
void CapsuleCollider::SetHeight(float h) {
  if (_height == h) return;
  _height = h;
  ShapeChanged();
}
void CapsuleCollider::SetDirection(int axis) {
  if (_direction == axis) return;
  _direction = axis;
  ShapeChanged();
}
ColliderShape CapsuleCollider::shape() const {
  ColliderShape d;
  d.kind = ColliderShapeKind::Capsule;
  d.center = _center;
  d.radius = _radius;
  d.height = _height;
  d.direction = _direction;
  return d;
}

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
  _vertices = std::move(vertices);
  _triangles = std::move(triangles);
  ShapeChanged();
}
ColliderShape MeshCollider::shape() const {
  ColliderShape d;
  d.kind = ColliderShapeKind::Mesh;
  d.vertices = &_vertices;
  d.triangles = &_triangles;
  return d;
}

}  // namespace engine
