// Simulated players for balancing the levels: the autopilot's eye with a human hand.
// The hand drags toward where the eye wanted the phone a reaction time ago, aims a
// little off, and taps the apps late or not at all; all of it drawn from the run's
// seed, so a run replays the same. It acts only through the autopilot's finger and
// thumb, the touch events a real hand sends.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>
#include <string_view>

#include "app/play/Autopilot.h"

namespace phonerun_play {

struct PlayerProfile {
  const char* name;
  float reaction;     // seconds between the eye seeing where to go and the finger going
  float steerError;   // metres: the finger rests up to this far beside where it aims
  float missTap;      // chance that a tap the eye wanted is never made
  float lateTap;      // seconds: a tap made comes up to this late
  float homePause;    // seconds: up to this long looking at the road before Play
};

// "novice", "casual" and "expert" (today's autopilot, with a pause at home); null for
// any other name.
const PlayerProfile* FindPlayer(std::string_view name);

class SimPlayer {
 public:
  SimPlayer(const PlayerProfile& who, uint64_t seed);
  Autopilot& pilot() { return _pilot; }
  const PlayerProfile& profile() const { return _who; }
  // Frames the player spends at home before tapping Play.
  int HomeFrames();
  // Thinks and moves the hand; once per frame during a run.
  void Drive();
  void Lift() { _pilot.Lift(); }
  // The taps the hand made (the eye's plans it missed are not among them).
  const std::map<std::string, int>& taps() const { return _taps; }
  const std::vector<std::string>& appsUsed() const { return _appsUsed; }

 private:
  float Uniform();  // [0, 1) from the run's seed
  Autopilot _pilot;
  PlayerProfile _who;
  uint64_t _state;
  struct Seen {
    float time, x;
  };
  std::deque<Seen> _seen;  // where the eye wanted the phone, oldest first
  float _offset = 0, _offsetFor = 1e9f, _offsetAt = -1e9f;
  bool _pressPending = false;
  engine::Vector2 _pressAt{0, 0};
  std::string _pressApp, _planned;
  std::map<std::string, int> _taps;
  std::vector<std::string> _appsUsed;
  float _pressDue = 0, _ignoreUntil = -1e9f;
};

}  // namespace phonerun_play
