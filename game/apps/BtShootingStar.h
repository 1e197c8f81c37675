// BtShootingStar: the shooting-star app. The phone dashes at five times its speed in
// a trail of stars, flashing its case's colour four times; nothing on the road stops
// it until a quarter second after the dash.
#pragma once
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/tween/Tween.h"
#include "game/apps/BtApp.h"

namespace Tovrin {

class BtShootingStar : public BtApp {
  PR_OBJECT(BtShootingStar, BtApp)

  static constexpr float SPEED_FACTOR = 5.0f;        // times the normal run speed
  static constexpr float TINT_TIME = 0.35f;          // seconds one way
  static constexpr int TINT_LOOPS = 8;               // there and back four times
  static constexpr float SHAKE_TIME = 0.3f;          // seconds
  static constexpr float SHAKE_STRENGTH = 0.3f;
  static constexpr float SOUND_PITCH = 1.5f;
  static constexpr float DASH_ENDS_AT = 2.5f;        // seconds after the tap
  static constexpr float INVINCIBLE_UNTIL = 2.75f;   // seconds after the tap

  // The colour the phone's case flashes to.
  engine::Color changeColor{1.0f, 0.9f, 0.3f, 1.0f};

  static void DeclareFields(engine::FieldBuilder<BtShootingStar>& f) {
    f.Field("changeColor", &BtShootingStar::changeColor);
  }

  void Action() override;

 private:
  void Tint();

  // The flash in progress, the case material it tints and that material's own colour:
  // a tap during a flash starts from the case's colour, not from the flash's.
  engine::Tween _tint;
  engine::Ref<engine::Material> _tinted;
  engine::Color _tintBase;
};

}  // namespace Tovrin
