// BtPlane: the plane app. The phone stops running, takes off nose down along the
// road, is pushed forward a moment later and lands back on its feet; the upgraded
// plane pushes sooner, harder and a little upwards, and flies half a second longer.
// For the flight the phone wears wings (fxPlane), gone when it lands.
#pragma once
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "game/apps/BtApp.h"

namespace Tovrin {

class BtPlane : public BtApp {
  PR_OBJECT(BtPlane, BtApp)

  static constexpr float TAKE_OFF_FORCE = 450.0f;  // newtons up, one physics step
  static constexpr float PUSH_FORCE = 750.0f;      // newtons forward, one physics step
  static constexpr engine::Vector3 UPGRADED_EXTRA_PUSH{0.0f, 100.0f, 200.0f};  // newtons, one physics step
  static constexpr float NOSE_DOWN_PITCH = 90.0f;  // degrees, the phone lying along the road
  static constexpr float NOSE_DOWN_TIME = 0.75f;   // seconds
  static constexpr float LEVEL_OFF_DELAY = 1.0f;   // seconds after the tap
  static constexpr float LEVEL_OFF_TIME = 0.5f;    // seconds
  static constexpr float FLIGHT_POSE_TIME = LEVEL_OFF_DELAY + LEVEL_OFF_TIME;  // seconds
  static constexpr float SPEED_LINES_AT = 0.25f;   // seconds after the tap
  static constexpr float ENGINE_SOUND_AT = 0.5f;   // seconds after the tap
  static constexpr float PUSH_AT = 0.75f;          // seconds after the tap
  static constexpr float UPGRADED_PUSH_AT = 0.25f; // seconds after the tap
  static constexpr float LAND_AT = 1.5f;           // seconds after the tap
  static constexpr float UPGRADED_LAND_AT = 2.0f;  // seconds after the tap

  // The wings the phone wears in flight (a template, put on the phone's body).
  engine::Ref<engine::GameObject> fxPlane;

  static void DeclareFields(engine::FieldBuilder<BtPlane>& f) { f.Field("fxPlane", &BtPlane::fxPlane); }

  void Action() override;
  // The phone's pitch (degrees) `s` seconds into the flight: nose down over 0.75 s,
  // held, then level again from 1 s to 1.5 s.
  static float FlightPitch(float s);

 protected:
  void OnDisable() override;
  void OnTeardownNotQuitting() override;

 private:
  // The wings come off: at the landing, or when the button goes before it.
  void TakeOffWings();
  engine::Ref<engine::GameObject> _wings;
  engine::Tween _pose;
};

}  // namespace Tovrin
