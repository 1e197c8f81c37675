// Replays: a run written down as the seed, the level, the screen, every frame's step
// and every touch with the frame it was applied in, and the hash of the game's state
// at the end. Played back headless with the same steps and touches, the game must
// end in the same state; `phonerun --record`, `phonerun-tool autoplay --record` and
// `phonerun-tool replay` use it.
//
// The file is text, one record a line; floats are written in hexadecimal so that a
// step or a touch reads back to the same bits:
//   phonerun-replay 1
//   seed 42
//   level 3
//   screen 468 1008
//   start auto 1               (AutoStart: none or auto; ad overlay 0 or 1)
//   dt 0 0x1.111112p-6          (frame, step in seconds, until the next dt line)
//   touch 12 down 3 0x1.2p+7 0x1.8p+8 [mouse]
//   back 40                     (the back button, in that frame)
//   end 1800 89ab01cd23ef4567   (frames, state hash)
// A replay is untrusted input: ReadReplay bounds every count, number and line, and
// rejects the file with one line naming the line number and the reason.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"

namespace phonerun_play {

struct ReplayTouch {
  int frame = 0;
  engine::PointerEvent event{engine::PointerAction::Down, 0, {0, 0}, false};
};
struct ReplayStep {
  int frame = 0;   // from this frame on
  float dt = 0;    // seconds a frame
};

struct Replay {
  static constexpr int VERSION = 1;
  static constexpr size_t MAX_BYTES = 64u << 20;
  static constexpr size_t MAX_LINE = 200;
  static constexpr int MAX_FRAMES = 60 * 60 * 60 * 4;  // four hours at 60 frames a second
  static constexpr size_t MAX_RECORDS = 4000000;
  static constexpr float MAX_COORD = 65536.0f;  // pixels
  static constexpr float MAX_DT = 1.0f;         // seconds

  uint64_t seed = 1;
  int level = 1;
  int width = 468, height = 1008;  // pixels
  // How the session started: whether AutoStart ran the menus ("auto") or the hand
  // did ("none"), and whether ads showed their on-screen overlay.
  std::string start = "none";
  bool adOverlay = false;
  std::vector<ReplayStep> steps;   // frame order, the first at frame 0
  std::vector<ReplayTouch> touches;
  std::vector<int> backPresses;    // frames
  int frames = 0;
  uint64_t hash = 0;

  // The step of frame `f` (seconds); steps are looked up in order by the caller.
  float StepAt(int f) const;
};

std::string WriteReplay(const Replay& r);
bool SaveReplay(const std::string& path, const Replay& r, std::string* error = nullptr);
// Parses a replay; false with `error` naming the line and the reason.
bool ReadReplay(std::string_view text, Replay& out, std::string* error = nullptr);
bool LoadReplay(const std::string& path, Replay& out, std::string* error = nullptr);
// Whether a recording may be written to `path`: never over the player's save
// (`savePath`, with its log and index beside it), nor over any file that is there
// already unless `force`, and even then only over a replay. False with the reason.
bool MayRecordOver(const std::string& path, const std::string& savePath, bool force, std::string* why);

// A hash of the game's state that matters to the run: the game's state and stored
// level, the clock, the phone's place, every obstacle still standing and the apps on
// the phone. Equal hashes after the same touches: the run replayed exactly.
uint64_t GameStateHash();
std::string HashText(uint64_t h);

// Writes touches and steps into a Replay as the engine applies them. Attach after
// the scene has loaded and before the first frame of the recording.
class ReplayRecorder {
 public:
  ReplayRecorder(uint64_t seed, int level);
  ~ReplayRecorder();
  void Attach();
  void Detach();
  // Ends the recording: frames so far and the game's hash now.
  const Replay& Finish();
  const Replay& replay() const { return _replay; }

 private:
  class FrameTap;
  Replay _replay;
  uint64_t _origin = 0;
  FrameTap* _tap = nullptr;
};

// Plays a replay: Step() pushes the touches of the next frame and steps the engine
// by its recorded step. Done once every recorded frame has run.
class ReplayPlayer {
 public:
  explicit ReplayPlayer(const Replay& r) : _r(r) {}
  bool done() const { return _frame >= _r.frames; }
  int frame() const { return _frame; }
  void Step(engine::Engine& eng);

 private:
  const Replay& _r;
  int _frame = 0;
  size_t _touch = 0, _step = 0, _back = 0;
};

}  // namespace phonerun_play
