#include "game/player/Cam.h"

#include "engine/core/Log.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/player/CameraFollow.h"
#include "game/player/Character.h"
#include "game/player/Player.h"

namespace Tovrin {

PR_REGISTER(Cam)

void Cam::Awake() {
  TRBehaviour::Awake();
  SetCam(this);
  if (trCamera) {
    _basePos = trCamera->transform()->localPosition();
    _baseFOV = trCamera->fieldOfView;
  } else {
    engine::Debug::LogError("[Cam] " + gameObject()->name + " has no camera");
  }
  cameraFollow = GetComponent<CameraFollow>();
}

void Cam::CamShake(float duration, float strength) {
  engine::Tweens::Kill(this, true);
  if (!trCamera) return;
  // The shake belongs to the camera, not to this rig: a new impact does not cut a running
  // shake short, each one runs its course and puts the camera back when it ends.
  engine::DOShakePosition(trCamera->transform(), duration, strength, 10, 90.0f, true, engine::ShakeRandomnessMode::Full)
      .OnComplete([self = engine::Ref<Cam>(this)] {
        if (self && self->trCamera) self->trCamera->transform()->SetLocalPosition(self->_basePos);
      });
}

void Cam::ResetCam() {
  engine::Tweens::Kill(this, true);
  const auto p = player();
  if (cameraFollow && p && p->character)
    transform()->SetPosition(p->character->transform()->position() + cameraFollow->followOffset);
  if (trCamera) {
    // A boost pad's view tween still running would pull the new map's view away from its start.
    engine::Tweens::Kill(trCamera.get(), false);
    trCamera->fieldOfView = _baseFOV;
  }
  if (cameraFollow) cameraFollow->Reset();
}

}  // namespace Tovrin
