// Camera: perspective (or orthographic) view from its object's pose, looking along
// the object's forward (+z). Screen points are in pixels with the origin at the
// bottom-left and z the distance in front of the camera; viewport points run 0..1.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

class Camera : public Behaviour {
  PR_OBJECT(Camera, Behaviour)
  Camera() = default;

  float fieldOfView = 60.0f;      // vertical, degrees
  float nearClipPlane = 0.3f;     // metres in front of the camera
  float farClipPlane = 1000.0f;   // metres in front of the camera
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view height, metres
  Color backgroundColor{0.55f, 0.78f, 0.95f, 1.0f};
  float depth = 0.0f;

  // The enabled camera tagged "MainCamera", else the first enabled one; none if none.
  static Camera* main();

  // The size being rendered to, in pixels: the screen, unless a target overrides it.
  int pixelWidth() const;
  int pixelHeight() const;
  // Width over height (no unit).
  float aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }
  // Set by the render system (in pixels) while it renders into an image of another size.
  void SetTargetSize(int w, int h) {
    _targetW = w;
    _targetH = h;
  }

  // Both kept while the camera stands still and its lens and target size hold: the
  // steering ray and the UI ask for them several times a frame.
  Matrix4x4 worldToCameraMatrix() const;  // OpenGL view convention (looks along -z)
  Matrix4x4 projectionMatrix() const;

  // World points are metres; screen points are pixels in x and y, viewport points
  // 0..1; z is the distance in front of the camera in metres for both.
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 WorldToViewportPoint(const Vector3& world) const;
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  Vector3 ScreenToViewportPoint(const Vector3& screen) const;
  Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
  // From the near plane through the point (screen: pixels; viewport: 0..1).
  Ray ScreenPointToRay(const Vector3& screen) const;
  Ray ViewportPointToRay(const Vector3& viewport) const;

  static void DeclareFields(FieldBuilder<Camera>& f) {
    f.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("depth", &Camera::depth);
  }

 protected:
  void EngineEnable() override;
  void EngineDisable() override;

 private:
  int _targetW = 0, _targetH = 0;
  // The view and its inverse as of the transform's change stamp `moved`.
  struct Pose {
    const Transform* of = nullptr;
    uint64_t moved = 0;
    Matrix4x4 toCamera{1.0f};
    Matrix4x4 toWorld{1.0f};
  };
  // The projection and its inverse for the lens and size they were made with.
  struct Lens {
    float fov = 0, n = 0, f = 0, size = 0;
    bool ortho = false;
    int w = 0, h = 0;
    bool valid = false;
    Matrix4x4 projection{1.0f};
    Matrix4x4 inverse{1.0f};
  };
  const Pose& pose() const;
  const Lens& lens() const;
  mutable Pose _pose;
  mutable Lens _lens;
};

enum class LightType { Directional, Point };
template <>
struct EnumNames<LightType> {
  static constexpr const char* names[] = {"Directional", "Point"};
};

// The scene's sun: one directional light, shining along its object's forward.
class Light : public Behaviour {
  PR_OBJECT(Light, Behaviour)
  LightType type = LightType::Directional;
  Color color{1.0f, 0.97f, 0.9f, 1.0f};
  float intensity = 1.0f;  // multiplier of the colour (no unit)

  static void DeclareFields(FieldBuilder<Light>& f) {
    f.Field("type", &Light::type).Field("color", &Light::color).Field("intensity", &Light::intensity);
  }

 protected:
  void EngineEnable() override;
  void EngineDisable() override;
};

// A soft dark disc on the ground under a moving body: cheaper than shadow maps and
// what casual games show. It fades and shrinks as the body rises.
class BlobShadow : public Behaviour {
  PR_OBJECT(BlobShadow, Behaviour)
  float size = 1.0f;        // diameter on the ground, metres
  float opacity = 0.5f;     // darkness 0..1 when the body stands on the ground
  float fadeHeight = 6.0f;  // metres above the ground where it has faded out

  static void DeclareFields(FieldBuilder<BlobShadow>& f) {
    f.Field("size", &BlobShadow::size).Field("opacity", &BlobShadow::opacity).Field("fadeHeight", &BlobShadow::fadeHeight);
  }

 protected:
  void EngineEnable() override;
  void EngineDisable() override;
};

// Scene-wide look: ambient light, fog toward the horizon and the sky gradient. The
// active one copies its values into the render system when enabled.
struct RenderSettings {
  Color ambientSkyColor{0.62f, 0.70f, 0.82f, 1};
  Color ambientGroundColor{0.42f, 0.38f, 0.36f, 1};
  bool fog = true;
  Color fogColor{0.80f, 0.90f, 0.98f, 1};
  float fogStartDistance = 35.0f;  // metres from the camera where fog begins
  float fogEndDistance = 140.0f;   // metres from the camera where fog is full
  Color skyTopColor{0.36f, 0.62f, 0.95f, 1};

  static void DeclareFields(FieldBuilder<RenderSettings>& f) {
    f.Field("ambientSkyColor", &RenderSettings::ambientSkyColor)
        .Field("ambientGroundColor", &RenderSettings::ambientGroundColor)
        .Field("fog", &RenderSettings::fog)
        .Field("fogColor", &RenderSettings::fogColor)
        .Field("fogStartDistance", &RenderSettings::fogStartDistance)
        .Field("fogEndDistance", &RenderSettings::fogEndDistance)
        .Field("skyTopColor", &RenderSettings::skyTopColor);
  }
};

class RenderEnvironment : public Behaviour {
  PR_OBJECT(RenderEnvironment, Behaviour)
  RenderSettings settings;
  static void DeclareFields(FieldBuilder<RenderEnvironment>& f) { f.Field("settings", &RenderEnvironment::settings); }

 protected:
  void OnEnable() override;
};

}  // namespace engine
