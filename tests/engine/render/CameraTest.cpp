// Camera projections: world -> screen -> ray round trips, viewport corners, the
// main camera choice and screen-size queries. Headless: no window, no GL.
#include <vector>

#include "EngineFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

using namespace engine;

namespace {

// Every test starts on a 540 x 1170 screen. Screen::SetSize is static and some tests change the
// size, so SetUp sets it again each time; expected pixel values such as the centre height 585
// depend on it.
class CameraTest : public phonerun_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Screen::SetSize(540, 1170);
  }
  Camera* MakeCamera(Vector3 pos, Vector3 euler, bool ortho = false) {
    GameObject* go = Make("Cam");
    go->transform()->SetPosition(pos);
    go->transform()->SetEulerAngles(euler);
    auto* c = go->AddComponent<Camera>();
    c->orthographic = ortho;
    return c;
  }
  // Takes from v its part along the ray, leaving the perpendicular part, whose length is the
  // distance. This holds only for a unit direction, and it measures to the whole line, so a point
  // behind the origin also scores 0. The round-trip test therefore checks the direction's length
  // and its sign separately.
  static float DistanceToRay(const Ray& r, const Vector3& p) {
    const Vector3 v = p - r.origin;
    return glm::length(v - r.direction * glm::dot(v, r.direction));
  }
};

TEST_F(CameraTest, WorldToScreenToRayPassesThroughThePoint) {
  for (bool ortho : {false, true}) {
    SCOPED_TRACE(ortho ? "orthographic" : "perspective");
    Camera* cam = MakeCamera({1, 6, -8}, {25, 10, 0}, ortho);
    cam->fieldOfView = 55;
    for (Vector3 p : {Vector3(0, 0, 5), Vector3(-2.5f, 1, 20), Vector3(3, 0.5f, 2), Vector3(0, 0, 60)}) {
      const Vector3 s = cam->WorldToScreenPoint(p);
      const Ray ray = cam->ScreenPointToRay(s);
      // The tolerance grows with depth, since the same angular error moves a far point further: at
      // a depth of 60 it is 0.061.
      EXPECT_LT(DistanceToRay(ray, p), 1e-3f * (1 + s.z));
      EXPECT_GT(glm::dot(p - ray.origin, ray.direction), 0.0f);  // in front
      EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
      // And back to the world at the depth it reported.
      const Vector3 back = cam->ScreenToWorldPoint(s);
      EXPECT_NEAR(glm::distance(back, p), 0.0f, 2e-3f * (1 + s.z));
    }
    Object::DestroyImmediate(cam->gameObject());
  }
}

TEST_F(CameraTest, ViewportCornersAndCentre) {
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  cam->fieldOfView = 90;  // tan(45 deg) = 1: the half-height at depth d is d
  // About 0.4615, so with a half-height of 10 at depth 10 the half-width is 4.615.
  const float aspect = 540.0f / 1170.0f;
  struct Case {
    Vector3 viewport;
    Vector3 world;
  };
  // The z of a viewport point is depth along the view. The camera sits at the origin looking down
  // +z, so depth equals world z: the top-left corner (0, 1) at depth 2 lands at about (-0.923, 2,
  // 2).
  const std::vector<Case> cases = {
      {{0.5f, 0.5f, 10}, {0, 0, 10}},
      {{0, 0, 10}, {-10 * aspect, -10, 10}},
      {{1, 1, 10}, {10 * aspect, 10, 10}},
      {{0, 1, 2}, {-2 * aspect, 2, 2}},
      {{1, 0, 2}, {2 * aspect, -2, 2}},
  };
  for (const Case& c : cases) {
    const Vector3 w = cam->ViewportToWorldPoint(c.viewport);
    EXPECT_NEAR(w.x, c.world.x, 1e-3f);
    EXPECT_NEAR(w.y, c.world.y, 1e-3f);
    EXPECT_NEAR(w.z, c.world.z, 1e-3f);
    const Vector3 v = cam->WorldToViewportPoint(c.world);
    EXPECT_NEAR(v.x, c.viewport.x, 1e-4f);
    EXPECT_NEAR(v.y, c.viewport.y, 1e-4f);
    EXPECT_NEAR(v.z, c.viewport.z, 1e-4f);
  }
  // The screen is the viewport in pixels, origin bottom-left.
  const Vector3 s = cam->WorldToScreenPoint({10 * aspect, 10, 10});
  EXPECT_NEAR(s.x, 540, 1e-2f);
  EXPECT_NEAR(s.y, 1170, 1e-2f);
  const Ray r = cam->ViewportPointToRay({0.5f, 0.5f, 0});
  // Rays start on the near plane, not at the camera's position. With the camera at the origin,
  // that makes origin.z the near distance itself.
  EXPECT_NEAR(r.origin.z, cam->nearClipPlane, 1e-4f);
  EXPECT_NEAR(r.direction.z, 1.0f, 1e-5f);
}

TEST_F(CameraTest, FieldOfViewAndScreenSizeChangeTheProjection) {
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  const Vector3 p{1, 1, 10};
  const Vector3 wide = cam->WorldToScreenPoint(p);
  cam->fieldOfView = 30;
  const Vector3 narrow = cam->WorldToScreenPoint(p);
  // 585 is the screen's middle row, so both sides compare offsets from the centre. The offset goes
  // with 1 / tan(fov / 2), so the factor of 1.5 over a 30 degree view is met by a starting view
  // wider than about 44 degrees.
  EXPECT_GT(narrow.y - 585, (wide.y - 585) * 1.5f);  // a narrower view magnifies
  // Both sides double, so the aspect stays the same and every pixel coordinate simply doubles.
  Screen::SetSize(1080, 2340);
  EXPECT_EQ(cam->pixelWidth(), 1080);
  EXPECT_NEAR(cam->WorldToScreenPoint(p).x, narrow.x * 2, 1e-2f);
}

// The view and the projection a camera keeps between questions follow whatever moves
// them: its own move, a move of the rig it hangs from, its lens and its target size.
TEST_F(CameraTest, WhatACameraKeepsFollowsItsPoseItsRigItsLensAndItsTarget) {
  GameObject* rig = Make("Rig");
  Camera* cam = MakeCamera({0, 2, -4}, {15, 0, 0});
  cam->transform()->SetParent(rig->transform(), true);
  // A camera made afresh where `cam` stands, with its lens: what `cam` must answer.
  auto expectLikeAFreshOne = [&](const char* what) {
    SCOPED_TRACE(what);
    GameObject* go = Make("Fresh");
    // The world pose is copied, not the local one, because the fresh camera has no rig above it.
    go->transform()->SetPositionAndRotation(cam->transform()->position(), cam->transform()->rotation());
    Camera* fresh = go->AddComponent<Camera>();
    fresh->fieldOfView = cam->fieldOfView;
    fresh->nearClipPlane = cam->nearClipPlane;
    fresh->farClipPlane = cam->farClipPlane;
    fresh->orthographic = cam->orthographic;
    fresh->orthographicSize = cam->orthographicSize;
    fresh->SetTargetSize(cam->pixelWidth(), cam->pixelHeight());
    const Matrix4x4 v = cam->worldToCameraMatrix(), fv = fresh->worldToCameraMatrix();
    const Matrix4x4 p = cam->projectionMatrix(), fp = fresh->projectionMatrix();
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        EXPECT_NEAR(v[i][j], fv[i][j], 1e-4f);
        EXPECT_NEAR(p[i][j], fp[i][j], 1e-4f);
      }
    const Vector3 at{0.5f, 0.2f, 12};
    const Vector3 s = cam->WorldToScreenPoint(at), fs = fresh->WorldToScreenPoint(at);
    EXPECT_NEAR(glm::distance(s, fs), 0.0f, 1e-2f);
    const Ray r = cam->ScreenPointToRay({100, 300, 0}), fr = fresh->ScreenPointToRay({100, 300, 0});
    EXPECT_NEAR(glm::distance(r.origin, fr.origin), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(r.direction, fr.direction), 0.0f, 1e-4f);
    Object::DestroyImmediate(go);
  };
  // Asking once before any change makes `cam` work out its matrices, so each later step has an
  // earlier answer that must be replaced. The steps add up; none is undone.
  expectLikeAFreshOne("as made");
  cam->transform()->SetLocalPosition({1, 3, -5});
  expectLikeAFreshOne("moved");
  // The camera's local pose stays as it was here, so the change can reach it only through its
  // parent.
  rig->transform()->SetPosition({0, 0, 40});
  expectLikeAFreshOne("its rig moved");
  rig->transform()->SetEulerAngles({0, 90, 0});
  expectLikeAFreshOne("its rig turned");
  cam->fieldOfView = 35;
  expectLikeAFreshOne("a narrower lens");
  cam->nearClipPlane = 1;
  cam->farClipPlane = 200;
  expectLikeAFreshOne("other clip planes");
  // The aspect goes from about 0.4615 to 0.45, so the projection has to change and not just the
  // pixel scale.
  Screen::SetSize(1080, 2400);
  expectLikeAFreshOne("a new screen");
  cam->SetTargetSize(256, 256);
  expectLikeAFreshOne("a square target");
  cam->orthographic = true;
  expectLikeAFreshOne("orthographic");
  cam->orthographicSize = 9;
  expectLikeAFreshOne("a larger orthographic view");
}

TEST_F(CameraTest, MainIsTheTaggedEnabledCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* a = MakeCamera({}, {});
  Camera* b = MakeCamera({}, {});
  // Neither camera is tagged yet, and the first one made is still chosen.
  EXPECT_EQ(Camera::main(), a);
  b->gameObject()->tag = "MainCamera";
  EXPECT_EQ(Camera::main(), b);
  b->SetEnabled(false);
  // A tag does not help a disabled camera: the choice falls back to the untagged one. Once that
  // one's object is inactive too, no camera is left.
  EXPECT_EQ(Camera::main(), a);
  a->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
