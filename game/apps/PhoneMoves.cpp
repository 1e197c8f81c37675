/*
 * Small helpers that look up the running player, map or hub afresh at each call and quietly do
 * nothing when it is absent. Phone and MapParent return null in that case, so callers must check
 * the phone before handing it to Stop, Push or RaiseSpeed, which take references.
 */
#include "game/apps/PhoneMoves.h"

#include <algorithm>

#include "engine/physics/Rigidbody.h"
#include "game/flow/Game.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/services/TRManager.h"
#include "game/world/Map.h"

namespace Tovrin::PhoneMoves {

Character* Phone() {
  const auto p = TRBehaviour::player();
  return p ? p->character.get() : nullptr;
}

engine::Transform* MapParent() {
  const auto g = TRBehaviour::game();
  return g && g->map ? g->map->transform() : nullptr;
}

void Stop(Character& c) {
  if (c.rb) c.rb->SetVelocity(engine::Vec3::zero);
}

void Push(Character& c, const engine::Vector3& force) {
  if (c.rb) c.rb->AddForce(force, engine::ForceMode::Force);
}

void SpeedLines(bool on) {
  const auto p = TRBehaviour::player();
  if (p && p->fxSpeed) p->fxSpeed->SetActive(on);
}

// From 8, asking for 6 keeps 8 and asking for 10 gives 10.
void RaiseSpeed(Character& c, float speed) { c.runSpeed = std::max(c.runSpeed, speed); }

void Sound(std::string_view clip) {
  if (auto hub = TRBehaviour::trManager()) hub->PlayEffect(clip, 1.0f, "", 0.03f);
}

void Sound(std::string_view clip, float pitch) {
  if (auto hub = TRBehaviour::trManager()) hub->PlayEffect(clip, 1.0f, pitch, "", 0.03f);
}

}  // namespace Tovrin::PhoneMoves
