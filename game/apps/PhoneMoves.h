// PhoneMoves: what the apps that move the phone share — the running phone's
// character, the level's map as the parent of what they spawn, a stop and a push of
// the phone's body, the speed lines and the hub's sounds. Free functions, so that
// each app reads as its own timeline.
#pragma once
#include <string_view>

#include "engine/core/Math.h"

namespace engine {
class Transform;
}

namespace Tovrin {

class Character;

namespace PhoneMoves {

// The running phone's character, or none without a player.
Character* Phone();
// The live map's object, the parent of the effects an app spawns (none without a map).
engine::Transform* MapParent();
// The phone's body stops: its velocity becomes zero.
void Stop(Character& c);
// One physics step of `force` (newtons) on the phone's body.
void Push(Character& c, const engine::Vector3& force);
// The speed lines in front of the phone.
void SpeedLines(bool on);
// The run speed rises to `speed` (metres per second) unless it is already faster.
void RaiseSpeed(Character& c, float speed);
// An effect clip at volume 1, through the hub (the overload without a pitch when
// `pitch` is none).
void Sound(std::string_view clip);
void Sound(std::string_view clip, float pitch);

}  // namespace PhoneMoves
}  // namespace Tovrin
