/*
 * Turns points between world, viewport and screen space for a camera, and enters cameras, lights
 * and blob shadows in the render system's lists while they are enabled. World points pass through
 * the view matrix from pose() and the projection from lens(), and the way back uses the inverses
 * kept beside them. Both caches are mutable and checked on each request, so changing a field or
 * moving the transform needs no explicit invalidation. Screen conversions only scale viewport ones
 * by the current pixel size.
 */
#include "engine/render/Camera.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/RenderSystem.h"

namespace engine {

PR_REGISTER(Camera)
PR_REGISTER(Light)
PR_REGISTER(BlobShadow)
PR_REGISTER(RenderEnvironment)

namespace {
RenderSystem* Rs() {
  Engine* e = Engine::Find();
  return e ? &e->GetService<RenderSystem>() : nullptr;
}
}  // namespace

Camera* Camera::main() {
  Engine* e = Engine::Find();
  RenderSystem* rs = e ? e->FindService<RenderSystem>() : nullptr;
  if (!rs) return nullptr;
  Camera* first = nullptr;
  // A tagged camera may come after untagged ones, so the fallback is returned only once the whole
  // list has been searched.
  for (Camera* c : rs->cameras()) {
    if (c->CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

// Zero or less means no override, decided separately for width and height.
int Camera::pixelWidth() const { return _targetW > 0 ? _targetW : Screen::width(); }
int Camera::pixelHeight() const { return _targetH > 0 ? _targetH : Screen::height(); }

// A transform's change stamp moves whenever its pose may have moved since it was last
// read, so the stamp read right after the pose keys what was made from it.
const Camera::Pose& Camera::pose() const {
  const Transform* t = transform();
  if (_pose.of == t && _pose.moved == t->changeStamp()) return _pose;
  // Built from position and rotation alone, so scale on the object or its parents does not distort
  // the view.
  const Matrix4x4 world = glm::translate(Matrix4x4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
  // The camera looks along its +z; GL views look along -z.
  _pose.toCamera = glm::scale(Matrix4x4(1.0f), Vector3(1, 1, -1)) * glm::inverse(world);
  _pose.toWorld = glm::inverse(_pose.toCamera);
  _pose.of = t;
  _pose.moved = t->changeStamp();
  return _pose;
}

const Camera::Lens& Camera::lens() const {
  const int w = pixelWidth(), h = pixelHeight();
  Lens& l = _lens;
  if (l.valid && l.fov == fieldOfView && l.n == nearClipPlane && l.f == farClipPlane && l.ortho == orthographic &&
      l.size == orthographicSize && l.w == w && l.h == h)
    return l;
  // Keeps the depth range positive and non-empty: near 0.3 with far 0.1 gives a far plane of
  // 0.301.
  const float n = std::max(nearClipPlane, 1e-4f);
  const float f = std::max(farClipPlane, n + 1e-3f);
  if (orthographic) {
    const float y = orthographicSize, x = y * aspect();
    l.projection = glm::ortho(-x, x, -y, y, n, f);
  } else {
    l.projection = glm::perspective(Mathf::Clamp(fieldOfView, 0.01f, 179.0f) * Mathf::Deg2Rad, aspect(), n, f);
  }
  l.inverse = glm::inverse(l.projection);
  // The keys are the raw fields, not the clamped values; otherwise an out-of-range setting would
  // miss the cache on every call.
  l.fov = fieldOfView;
  l.n = nearClipPlane;
  l.f = farClipPlane;
  l.ortho = orthographic;
  l.size = orthographicSize;
  l.w = w;
  l.h = h;
  l.valid = true;
  return l;
}

Matrix4x4 Camera::worldToCameraMatrix() const { return pose().toCamera; }

Matrix4x4 Camera::projectionMatrix() const { return lens().projection; }

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  const Vector4 view = worldToCameraMatrix() * Vector4(world, 1.0f);
  const Vector4 clip = projectionMatrix() * view;
  // Avoids division by zero in the camera's plane. Negative w is kept, so in perspective a point
  // behind the camera gets mirrored x and y, and only its negative z tells it apart.
  const float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  return {(clip.x / w) * 0.5f + 0.5f, (clip.y / w) * 0.5f + 0.5f, -view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& vp) const {
  // The point at distance vp.z in front of the camera plane, on the line through vp.
  const Matrix4x4& invProj = lens().inverse;
  const Vector4 ndcNear{vp.x * 2 - 1, vp.y * 2 - 1, -1, 1};
  Vector4 viewNear = invProj * ndcNear;
  viewNear /= viewNear.w;
  const Vector4 ndcFar{vp.x * 2 - 1, vp.y * 2 - 1, 1, 1};
  Vector4 viewFar = invProj * ndcFar;
  viewFar /= viewFar.w;
  // Along the line near->far, find the point whose depth (-view z) is vp.z.
  const float zn = -viewNear.z, zf = -viewFar.z;
  // Not clamped, so depths outside the near and far planes extrapolate. With planes 0.3 and 1000,
  // depth 10 gives 9.7 / 999.7, about 0.0097.
  const float t = std::fabs(zf - zn) > 1e-12f ? (vp.z - zn) / (zf - zn) : 0.0f;
  const Vector4 view = viewNear + (viewFar - viewNear) * t;
  const Matrix4x4& camToWorld = pose().toWorld;
  return Vector3(camToWorld * Vector4(Vector3(view), 1.0f));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
  return {s.x / static_cast<float>(pixelWidth()), s.y / static_cast<float>(pixelHeight()), s.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
  return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Ray Camera::ViewportPointToRay(const Vector3& vp) const {
  // The same clamp as in lens(), so the ray starts on the near plane actually projected.
  const float n = std::max(nearClipPlane, 1e-4f);
  const Vector3 a = ViewportToWorldPoint({vp.x, vp.y, n});
  // One metre deeper, not one metre along the ray: in perspective b - a grows longer than 1 away
  // from the centre.
  const Vector3 b = ViewportToWorldPoint({vp.x, vp.y, n + 1.0f});
  return Ray(a, b - a);
}

Ray Camera::ScreenPointToRay(const Vector3& s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

void Camera::EngineEnable() {
  if (RenderSystem* rs = Rs()) rs->Register(this);
  Behaviour::EngineEnable();
}
void Camera::EngineDisable() {
  if (RenderSystem* rs = Rs()) rs->Unregister(this);
  Behaviour::EngineDisable();
}

void Light::EngineEnable() {
  if (RenderSystem* rs = Rs()) rs->Register(this);
  Behaviour::EngineEnable();
}
void Light::EngineDisable() {
  if (RenderSystem* rs = Rs()) rs->Unregister(this);
  Behaviour::EngineDisable();
}

void BlobShadow::EngineEnable() {
  if (RenderSystem* rs = Rs()) rs->Register(this);
  Behaviour::EngineEnable();
}
void BlobShadow::EngineDisable() {
  if (RenderSystem* rs = Rs()) rs->Unregister(this);
  Behaviour::EngineDisable();
}

void RenderEnvironment::OnEnable() {
  // Happens only on enabling: the last one enabled wins, and disabling it does not bring back
  // earlier settings.
  if (RenderSystem* rs = Rs()) rs->settings = settings;
}

}  // namespace engine
