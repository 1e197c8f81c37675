#include "game/player/Character.h"

#include <cmath>
#include <limits>

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/flow/Game.h"
#include "game/world/Obstacles.h"

namespace Tovrin {

PR_REGISTER(Character)

void Character::Awake() {
  TRBehaviour::Awake();
  if (fxRainbowTrails) fxRainbowTrails->SetActive(false);
  animator = GetComponent<engine::Animator>();
  rb = GetComponent<engine::Rigidbody>();
  // The harder run is one of the game's fixed switches: on unless the game says otherwise.
  const auto g = game();
  if (!g || g->ABHarder()) runSpeed *= HARDER_FACTOR;
  speedBase = runSpeed;
  engine::Transform* t = transform();
  col = t->childCount() > 0 ? t->GetChild(0)->gameObject()->GetComponent<engine::CapsuleCollider>() : nullptr;
}

void Character::Start() { playerState = PlayerState::Idle; }

bool Character::IsPlaying() const {
  const auto g = game();
  return g && g->state() == States::Playing;
}

void Character::NormalSpeed() {
  if (!IsPlaying()) return;
  runSpeed = speedBase;
  if (animator) animator->speed = 1.0f;
}

void Character::FixedUpdate() {
  const float dt = engine::Time::fixedDeltaTime();
  // A frozen phone keeps its last measured speed, but the last position still follows
  // the body: otherwise the first step after a side-road ride would read the whole ride
  // as one step's slide and flick the phone to its full yaw.
  const engine::Vector3 p = rb ? rb->position() : transform()->position();
  if (!Freeze) trackedVelocity = (p - lastPos) / dt;
  lastPos = p;
  if (playerState == PlayerState::Idle) {
    // The step that sees the run begin only switches state; moving starts on the next.
    if (!Freeze && IsPlaying()) playerState = PlayerState::Run;
    return;
  }
  // The invincibility ran out: a phone held up against what it could not break (its
  // contact never ended, so no new hit comes) crashes into it once it touches it,
  // until it has run on past where it was held.
  if (_wasInvincible && !invincible) _heldAtZ = p.z;
  _wasInvincible = invincible;
  if (!invincible && !std::isnan(_heldAtZ)) {
    if (p.z > _heldAtZ + HELD_UP_DISTANCE || !IsPlaying() || Obstacles::CrashIfPressed(*this))
      _heldAtZ = std::numeric_limits<float>::quiet_NaN();
  }
  if (playerState != PlayerState::Run || Freeze) return;
  MoveForward(dt);
  Rotate(dt);
  if (rb) rb->SetAngularVelocity(engine::Vec3::zero);
}

float Character::SlideStep(float current, float target, float dt) {
  const float omega = 2.0f / SLIDE_SMOOTH_TIME;
  const float k = omega * dt;
  const float e = 1.0f / (1.0f + k + 0.48f * k * k + 0.235f * k * k * k);
  return target + (current - target) * (1.0f + k) * e;
}

void Character::MoveForward(float dt) {
  const engine::Vector3 p = transform()->position();
  const engine::Vector3 to(SlideStep(p.x, destination.x, dt), p.y, p.z + runSpeed * dt);
  if (rb) rb->MovePosition(to);
  else transform()->SetPosition(to);
}

float Character::YawFor(float sidewaysSpeed, float dt) {
  float a = sidewaysSpeed * (static_cast<float>(engine::Screen::width()) / REFERENCE_WIDTH) * YAW_PER_SPEED * dt;
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  return a > 180.0f ? std::max(a, 360.0f - MAX_YAW) : std::min(a, MAX_YAW);
}

void Character::Rotate(float dt) {
  if (!IsPlaying()) return;
  transform()->SetLocalEulerAngles(engine::Vector3(0, YawFor(trackedVelocity.x, dt), 0));
}

void Character::LateUpdate() {
  if (animator) animator->SetBool("Run", playerState == PlayerState::Run);
}

}  // namespace Tovrin
