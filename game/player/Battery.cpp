/*
 * Launches the player on touching this trigger. The first contact marks the player as boosted,
 * spawns the effect, plays sound and haptics, replaces the character's velocity with an impulse
 * and widens or narrows the camera's view for a moment; leaving the trigger clears the mark.
 */
#include "game/player/Battery.h"

#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTweens.h"
#include "engine/tween/Tweens.h"
#include "game/player/Cam.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/services/SoundManager.h"
#include "game/services/TRManager.h"
#include "game/services/VibrationManager.h"

namespace Tovrin {

PR_REGISTER(Battery)

void Battery::OnTriggerStay(engine::Collider* other) {
  if (!other || !other->gameObject()->CompareTag("Player")) return;
  const auto p = player();
  // Stay is reported repeatedly during an overlap, and this flag lets one contact fire once. It
  // sits on the player, so a second battery touched meanwhile does not fire either.
  if (!p || p->isBoosted) return;
  p->isBoosted = true;
  if (vfx) engine::Instantiate(vfx.get(), transform()->position(), vfx->transform()->rotation());
  if (const auto hub = trManager()) {
    if (hub->soundManager) hub->soundManager->PlayEffect("Woosh", 1.0f, engine::Random::Range(0.9f, 1.1f), "", 0.03f);
    if (hub->vibrationManager) hub->vibrationManager->LightImpact(0.03f, "");
  }
  if (p->character && p->character->rb) {
    engine::Rigidbody& rb = *p->character->rb;
    // Clearing the old velocity makes the launch independent of entry speed. A direction of almost
    // zero length cannot be normalised, so the character is then just stopped.
    rb.SetVelocity(engine::Vec3::zero);
    if (glm::length(direction) >= 0.00001f) rb.AddForce(glm::normalize(direction) * force, engine::ForceMode::Impulse);
  }
  const auto c = cam();
  if (engine::Camera* camera = c ? c->trCamera.get() : nullptr) {
    engine::Tweens::Kill(camera, false);
    engine::DOFieldOfView(camera, KICK_FOV, FOV_TIME)
        .SetEase(engine::Ease::OutExpo)
        .OnComplete([ref = engine::Ref<engine::Camera>(camera)] {
          if (ref) engine::DOFieldOfView(ref.get(), REST_FOV, FOV_TIME);
        });
  }
}

void Battery::OnTriggerExit(engine::Collider* other) {
  if (!other || !other->gameObject()->CompareTag("Player")) return;
  if (const auto p = player()) p->isBoosted = false;
}

}  // namespace Tovrin
