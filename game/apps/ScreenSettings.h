// ScreenSettings: the settings screen on the phone itself, opened by the settings app.
// Its buttons make the phone bigger or smaller and faster or slower, up to three steps
// either way; the counters live as long as the screen, while the level reset puts the
// phone's size, speed and the camera's view back.
#pragma once
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextBase.h"
#include "game/foundation/TRBehaviour.h"

namespace Tovrin {

class ScreenSettings : public TRBehaviour {
  PR_OBJECT(ScreenSettings, TRBehaviour)

  static constexpr int MAX_STEPS = 3;
  static constexpr float SIZE_STEP = 0.1f;  // added to the phone's local scale per step
  static constexpr float FOV_STEP = 2.0f;   // degrees of the camera's view per speed step
  static constexpr float SPEED_STEP = 1.0f;  // metres per second per speed step

  engine::Ref<engine::Button> bBack;
  engine::Ref<engine::Button> bSizePlus;
  engine::Ref<engine::Button> bSizeMinus;
  engine::Ref<engine::Button> bSpeedPlus;
  engine::Ref<engine::Button> bSpeedMinus;
  // Optional read-outs of the two counters.
  engine::Ref<engine::Text> tSize;
  engine::Ref<engine::Text> tSpeed;
  // Steps taken, -3 to 3.
  int size = 0;
  int speed = 0;

  static void DeclareFields(engine::FieldBuilder<ScreenSettings>& f) {
    f.Field("bBack", &ScreenSettings::bBack)
        .Field("bSizePlus", &ScreenSettings::bSizePlus)
        .Field("bSizeMinus", &ScreenSettings::bSizeMinus)
        .Field("bSpeedPlus", &ScreenSettings::bSpeedPlus)
        .Field("bSpeedMinus", &ScreenSettings::bSpeedMinus)
        .Field("tSize", &ScreenSettings::tSize)
        .Field("tSpeed", &ScreenSettings::tSpeed);
  }

  // Which step buttons may be pressed: none past three steps either way.
  void UpdateButtons();
  void SizeStep(int direction);
  void SpeedStep(int direction);

  // The pop every button of the phone's screens makes.
  static void Pop();

 protected:
  void Start() override;
  void OnEnable() override;
};

}  // namespace Tovrin
