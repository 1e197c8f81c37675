// Character: the running phone's body. Every physics step of a run it pushes the body
// forward along +z at `runSpeed`, slides it sideways toward the steering target the
// player controller sets, and yaws it a little into the slide. Apps and obstacles act
// on the same body through its rigid body, its speeds and its flags.
#pragma once
#include <cstdint>
#include <limits>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/foundation/TRBehaviour.h"

namespace Tovrin {

enum class PlayerState : int32_t { None = 0, Idle = 1, Run = 2 };

class Character : public TRBehaviour {
  PR_OBJECT(Character, TRBehaviour)

  static constexpr float DEFAULT_RUN_SPEED = 25.0f;
  static constexpr float HARDER_FACTOR = 1.25f;
  static constexpr float SLIDE_SMOOTH_TIME = 0.06f;
  static constexpr float YAW_PER_SPEED = 200.0f;
  static constexpr float MAX_YAW = 40.0f;

  PlayerState playerState = PlayerState::None;
  engine::Ref<engine::GameObject> fxPhoto;
  engine::Ref<engine::GameObject> fxRainbowTrails;
  engine::Ref<engine::GameObject> fxStarsTrails;
  engine::Ref<engine::GameObject> PhoneTop;
  float runSpeed = DEFAULT_RUN_SPEED;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::Rigidbody> rb;
  float speedBase = DEFAULT_RUN_SPEED;
  engine::Vector3 destination{0, 0, 0};
  bool invincible = false;
  engine::Vector3 trackedVelocity{0, 0, 0};
  engine::Vector3 lastPos{0, 0, 0};
  engine::Ref<engine::CapsuleCollider> col;
  bool Freeze = false;

  static void DeclareFields(engine::FieldBuilder<Character>& f) {
    f.Field("fxPhoto", &Character::fxPhoto)
        .Field("fxRainbowTrails", &Character::fxRainbowTrails)
        .Field("fxStarsTrails", &Character::fxStarsTrails)
        .Field("PhoneTop", &Character::PhoneTop)
        .Field("runSpeed", &Character::runSpeed);
  }

  // Back to the normal running speed and animation speed; only during a run.
  void NormalSpeed();

  // One step of the sideways slide: a critically damped smoothing toward `target`
  // that starts from rest on every step.
  static float SlideStep(float current, float target, float dt);
  // The yaw (degrees, 0..360) for a sideways speed, clamped to ±40°.
  static float YawFor(float sidewaysSpeed, float dt);

 protected:
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void LateUpdate() override;

 private:
  void MoveForward(float dt);
  void Rotate(float dt);
  bool IsPlaying() const;
  bool _wasInvincible = false;  // as of the last physics step
  // Where the phone was when its invincibility ran out, while it may still be held up
  // against an obstacle there (NaN otherwise), metres along the road.
  float _heldAtZ = std::numeric_limits<float>::quiet_NaN();
  static constexpr float HELD_UP_DISTANCE = 2.0f;  // metres on past it that free the phone
};

}  // namespace Tovrin

template <>
struct engine::EnumNames<Tovrin::PlayerState> {
  static constexpr const char* names[] = {"None", "Idle", "Run"};
};
