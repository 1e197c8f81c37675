#include "game/world/End.h"

#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "game/flow/Game.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/services/TRManager.h"
#include "game/world/PlayerContact.h"

namespace Tovrin {

PR_REGISTER(End)

void End::Start() {
  if (emptyChunk) {
    engine::GameObject* chunk = engine::Instantiate(emptyChunk.get(), transform(), false);
    if (chunk) {
      chunk->transform()->SetLocalPosition(engine::Vec3::zero);
      chunk->transform()->SetLocalScale(engine::Vector3(1.0f, 1.0f, 0.5f));
    }
  }
  if (scoreLine) scoreLine->SetActive(false);
  if (bestScoreLine) bestScoreLine->SetActive(false);
  // A change of state (a crash just past the line, a return home) calls off a win
  // that has not been declared yet.
  if (auto g = game())
    _stateListener = g->onStateChange.AddListener([self = engine::Ref<End>(this)](States) {
      if (self) self->StopRoutine(self->_winRoutine);
    });
}

void End::OnTeardownNotQuitting() {
  if (auto g = game(); g && _stateListener) g->onStateChange.RemoveListener(_stateListener);
  _stateListener = 0;
}

void End::Fireworks(float minPitch, float maxPitch) {
  if (auto hub = trManager()) hub->PlayEffect("Fireworks", 1.0f, engine::Random::Range(minPitch, maxPitch), "", 0.03f);
}

void End::OnTriggerEnter(engine::Collider* other) {
  if (!IsPlayerCollider(other)) return;
  auto g = game();
  if (!g || g->state() != States::Playing) return;
  // The phone may cross the line again before the win lands (a bounce, a jump back):
  // the finish runs once.
  if (IsRoutineRunning(_winRoutine)) return;

  if (auto* marking = GetComponent<engine::MeshRenderer>()) marking->SetEnabled(false);
  // A phone that crashed before the line (its apps locked, its loss on the way) only
  // slid over it: it is not shielded.
  if (auto p = player(); p && p->canUseApps) g->FinishCrossed();
  _winRoutine = InvokeCallback(WIN_DELAY, [] {
    if (auto gm = game()) gm->Win();
    auto p = player();
    if (p && p->character && p->character->rb) p->character->rb->SetVelocity(engine::Vec3::zero);
  });
  Fireworks(1.5f, 2.0f);
  InvokeCallback(0.15f, [this] { Fireworks(0.5f, 1.0f); });
  InvokeCallback(0.3f, [this] { Fireworks(1.5f, 2.0f); });
  if (winEffect) {
    auto p = player();
    const engine::Vector3 at = p && p->character ? p->character->transform()->position() : transform()->position();
    engine::Instantiate(winEffect.get(), at, winEffect->transform()->rotation(), nullptr);
  }
}

}  // namespace Tovrin
