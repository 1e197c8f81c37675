// Cam: the camera rig, registered as CAM. It owns the camera (a child of the rig),
// shakes it for impacts and puts rig and camera back behind the phone at every map
// reset.
#pragma once
#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "game/foundation/TRBehaviour.h"

namespace Tovrin {

class CameraFollow;

class Cam : public TRBehaviour {
  PR_OBJECT(Cam, TRBehaviour)

  engine::Ref<engine::Camera> trCamera;
  engine::Ref<CameraFollow> cameraFollow;

  static void DeclareFields(engine::FieldBuilder<Cam>& f) { f.Field("trCamera", &Cam::trCamera); }

  void ResetCam();
  void CamShake(float duration, float strength);
  void CamShakeMini() { CamShake(0.1f, 0.05f); }
  void CamShakeLight() { CamShake(0.2f, 0.2f); }
  void CamShakeStrong() { CamShake(0.3f, 0.3f); }
  void CamShakeHeavy() { CamShake(0.5f, 0.5f); }

  const engine::Vector3& basePos() const { return _basePos; }
  float baseFOV() const { return _baseFOV; }

 protected:
  void Awake() override;

 private:
  engine::Vector3 _basePos{0, 0, 0};
  float _baseFOV = 60.0f;
};

}  // namespace Tovrin
