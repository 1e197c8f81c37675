// Material and camera tweens: the phone's tint flash (yoyo loops end on its own
// colour), a field-of-view change, and kills by target.
#include "EngineFixture.h"
#include "engine/render/RenderTweens.h"

using namespace engine;

namespace {

class RenderTweensTest : public phonerun_test::EngineTest {};

TEST_F(RenderTweensTest, TintFlashesAndEndsOnItsOwnColour) {
  Material m(Color(0.2f, 0.2f, 0.3f));
  const Color own = m.color, flash(1, 0.9f, 0.2f);
  DOColor(&m, flash, 0.35f).SetLoops(8, LoopType::Yoyo);
  StepSeconds(0.35f);
  EXPECT_NEAR(m.color.r, flash.r, 0.02f);
  StepSeconds(0.35f);
  EXPECT_NEAR(m.color.r, own.r, 0.02f);
  StepSeconds(2.2f);
  EXPECT_NEAR(m.color.r, own.r, 1e-4f);
  EXPECT_NEAR(m.color.b, own.b, 1e-4f);
}

TEST_F(RenderTweensTest, FadeTouchesAlphaOnlyAndFieldOfViewEases) {
  Material m(Color(1, 0, 0, 1));
  DOFade(&m, 0.0f, 0.5f);
  Camera* cam = MakeWith<Camera>("Cam");
  cam->fieldOfView = 60;
  DOFieldOfView(cam, 75, 1.0f);
  StepSeconds(0.5f);
  EXPECT_NEAR(m.color.a, 0.0f, 1e-4f);
  EXPECT_EQ(m.color.r, 1.0f);
  EXPECT_GT(cam->fieldOfView, 60.0f);
  EXPECT_LT(cam->fieldOfView, 75.0f);
  StepSeconds(0.6f);
  EXPECT_NEAR(cam->fieldOfView, 75.0f, 1e-4f);
}

TEST_F(RenderTweensTest, KillByTargetStopsTheTweenAndADestroyedCameraEndsIt) {
  Material m(Color::black());
  DOColor(&m, Color::white(), 1.0f);
  StepSeconds(0.25f);
  Tweens::Kill(&m);
  const Color at = m.color;
  StepSeconds(0.5f);
  EXPECT_EQ(m.color, at);

  Camera* cam = MakeWith<Camera>("Cam");
  DOFieldOfView(cam, 90, 1.0f);
  Object::DestroyImmediate(cam->gameObject());
  StepSeconds(0.5f);  // nothing to write to: the tween ends quietly
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

}  // namespace
