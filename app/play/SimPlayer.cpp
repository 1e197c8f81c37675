#include "app/play/SimPlayer.h"

#include <cmath>

#include "engine/core/Core.h"

namespace phonerun_play {

namespace {

// The slider of skill, from a first-time player to the autopilot itself. The novice
// reacts in a quarter of a second, rests the finger half a lane's margin off and taps
// half of what it should; the casual player sits in between. Every one of them looks
// at the home menu for a while first (longer than a moving obstacle's turn, so that
// the runs meet the road's movers at every point of their swing).
constexpr PlayerProfile kPlayers[] = {
    {"novice", 0.25f, 0.45f, 0.5f, 0.45f, 3.0f},
    {"casual", 0.15f, 0.3f, 0.25f, 0.25f, 3.0f},
    {"expert", 0.0f, 0.0f, 0.0f, 0.0f, 3.0f},
};
constexpr float OFFSET_HOLD = 0.8f;     // seconds an aiming error lasts before it is drawn again
constexpr float NEW_AIM = 0.5f;         // metres the eye's target moves for a new aiming error
constexpr float MISSED_FOR = 0.6f;      // seconds a missed tap stays missed (the moment has passed)

}  // namespace

const PlayerProfile* FindPlayer(std::string_view name) {
  for (const PlayerProfile& p : kPlayers)
    if (name == p.name) return &p;
  return nullptr;
}

SimPlayer::SimPlayer(const PlayerProfile& who, uint64_t seed) : _who(who), _state(seed * 0x9E3779B97F4A7C15ull + 1) {
  _pilot.windowEvents = true;
}

float SimPlayer::Uniform() {
  // splitmix64: the same numbers from the same seed on every machine.
  uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<float>(static_cast<double>(z >> 11) * 0x1.0p-53);
}

int SimPlayer::HomeFrames() { return 30 + static_cast<int>(Uniform() * _who.homePause * 60.0f); }

void SimPlayer::Drive() {
  _pilot.Plan();
  const float now = engine::Time::time();
  const float wanted = _pilot.target();
  _seen.push_back({now, wanted});
  while (_seen.size() > 1 && _seen[1].time <= now - _who.reaction) _seen.pop_front();
  float x = _seen.front().x;
  if (_who.steerError > 0) {
    if (std::fabs(wanted - _offsetFor) > NEW_AIM || now - _offsetAt > OFFSET_HOLD) {
      _offset = (Uniform() * 2.0f - 1.0f) * _who.steerError;
      _offsetFor = wanted;
      _offsetAt = now;
    }
    x += _offset;
  }
  engine::Vector2 at;
  if (_pilot.TakePlannedPress(at, _planned)) {
    if (_pressPending || now < _ignoreUntil) {
      _pilot.PressMissed();  // the thumb is busy, or the moment has passed
    } else if (Uniform() < _who.missTap) {
      _ignoreUntil = now + MISSED_FOR;
      _pilot.PressMissed();
    } else {
      _pressPending = true;
      _pressAt = at;
      _pressApp = _planned;
      _pressDue = now + Uniform() * _who.lateTap;
    }
  }
  _pilot.MoveTo(x);
  if (_pressPending && now >= _pressDue) {
    _pilot.Press(_pressAt);
    _pressPending = false;
    if (_taps[_pressApp]++ == 0) _appsUsed.push_back(_pressApp);
  }
}

}  // namespace phonerun_play
