// A headless game for the tools: the engine, a scratch store of its own (so that a
// tool's run never touches the player's progress and every run starts from the same
// fresh install), the start-up hooks and the game scene, at home on a chosen level
// with a seeded random generator. `phonerun-tool autoplay` and `replay` run in one;
// PlayLevel plays a level to its end with the autopilot, tapping the menus' buttons
// as a player does.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/play/Replay.h"

namespace engine {
class Engine;
}

namespace phonerun_play {

struct SessionOptions {
  int level = 1;
  uint64_t seed = 1;
  int width = 468, height = 1008;  // pixels of the screen the touches are aimed at
  std::string start = "none";      // "auto": AutoStart runs the menus; "none": the hand does
  bool adOverlay = false;          // ads show their on-screen overlay (closed by a tap)
};

class Session {
 public:
  Session();
  ~Session();
  // False (after one line on stderr) when the scene does not load.
  bool Begin(const SessionOptions& o);
  engine::Engine& engine() { return *_engine; }

 private:
  std::unique_ptr<engine::Engine> _engine;
  std::string _storeDir;
};

struct PlayResult {
  bool won = false;
  bool started = false;  // the play button was found and the run began
  std::string end;       // "win", "lose" or "timeout"
  float seconds = 0;     // of game time from the start of the run to its end
  int frames = 0;        // frames stepped in all, from home
  std::vector<std::string> appsUsed;  // button classes, in the order first tapped
  std::vector<int> tapCounts;         // taps of each, same order
  uint64_t hash = 0;
  float endX = 0, endZ = 0;  // metres: where the phone was when the run ended
};

// From home: taps play, drives the run to a win or a loss (or `maxSeconds` of game
// time), and steps one more second so the end settles. With `record`, the whole
// session's touches are kept in it.
// With `who`, a simulated player of that profile plays, its hand drawn from `seed`.
struct PlayerProfile;
PlayResult PlayLevel(Session& s, float maxSeconds, ReplayRecorder* record, const PlayerProfile* who = nullptr,
                     uint64_t seed = 1);

// "BtFire x3, BtElec x1", or "none".
std::string AppsText(const PlayResult& r);

}  // namespace phonerun_play
