// The application loop: one binary, three modes.
//   Windowed  - an SDL window with GL ES 3; real frame times; quits when closed.
//               With no display it says so and runs headless at 60 frames a second.
//   Headless  - no window, no GL: fixed 1/60 s frames (tests, simulation).
//   Offscreen - no display: renders into an image each frame (EGL surfaceless);
//               fixed frames, optionally saving the last one as a PNG.
// Each frame pumps SDL events into input and the window, steps the engine and
// presents. In a browser the page owns the loop: the windowed mode hands each frame
// to the browser's animation-frame callback and Run does not return. Losing focus,
// being minimized or hidden, or going to the background pauses the game's clock and
// its sound and flushes the store, as phone players expect; the game resumes once
// every one of those is undone, and the first frame back is one ordinary frame long,
// whatever the time away. A finger held when the game went away is cancelled (no
// button under it clicks), and touches that reach the window while away steer nothing.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"

union SDL_Event;

namespace engine {

enum class AppMode { Windowed, Headless, Offscreen };

struct AppOptions {
  AppMode mode = AppMode::Windowed;
  int width = 468;    // pixels
  int height = 1008;  // pixels
  int frames = -1;  // -1: until quit (windowed); headless/offscreen default to 600
  bool vsync = true;  // windowed: false runs as fast as it can
  int msaa = 0;       // windowed: multisampling of the window
  std::string screenshot;  // offscreen: PNG of the last frame
};

struct AppStats {
  int frames = 0;
  double seconds = 0;  // wall time of the loop
  double fps() const { return seconds > 0 ? frames / seconds : 0; }  // frames per second
};

class Application {
 public:
  explicit Application(Engine& engine);
  ~Application();

  // The running application, or null (tests drive an engine with none).
  static Application* Find() { return _current; }

  // Runs until quit or until `frames` frames; returns the process exit code.
  int Run(const AppOptions& options);
  void Quit() { _quit = true; }
  // Whether the game is in front: focused, shown, and neither minimized nor in the background.
  bool focused() const { return _away == 0; }
  const AppStats& stats() const { return _stats; }

  // Window and application events (focus, background, quit, resize).
  void HandleEvent(const SDL_Event& e);
  // Pause/resume as when the window loses its focus and gets it back.
  void SetFocus(bool focused);
  // Whether the game is away for any reason (unfocused, minimized, in the background).
  bool away() const { return _away != 0; }
  // The page covers the game (a phone turned sideways shows the upright notice): the
  // game is away as in the background until it is uncovered.
  void SetCovered(bool covered) { SetAway(kCovered, covered); }

  // One turn of the loop's event pump: every queued SDL event goes to HandleEvent,
  // and touches and keys to Input unless the game is away. True when one of them
  // changed when swaps happen (the pacer measures afresh).
  bool PumpEvents();
  // Steps the engine by `measuredDt` real seconds, or by one ordinary frame if
  // this is the first frame since the game came back.
  void StepFrame(float measuredDt);

  // Called after the last frame, while the scene still stands (a replay recorder
  // takes the game's final state here); the engine shuts down after it.
  std::function<void()> beforeShutdown;

 private:
  int RunHeadless(const AppOptions& o);
  int RunOffscreen(const AppOptions& o);
  int RunWindowed(const AppOptions& o);
  // The windowed loop in three parts, so that a browser can call the frames.
  bool BeginWindowed(const AppOptions& o);
  bool WindowedFrame();  // false once the loop must end
  void EndWindowed();
  // A windowed run on a machine with no display: headless frames paced to real time.
  int RunWithoutDisplay(const AppOptions& o, const std::string& why);
  void ShutDownEngine();

  static inline Application* _current = nullptr;
  Engine& _engine;
  class Window* _window = nullptr;
  struct WindowedLoop;
  std::unique_ptr<WindowedLoop> _loop;
  AppStats _stats;
  enum AwayReason : unsigned { kUnfocused = 1, kMinimized = 2, kBackground = 4, kHidden = 8, kCovered = 16 };
  void SetAway(unsigned reason, bool away);

  bool _quit = false;
  unsigned _away = 0;  // AwayReason bits
  bool _skipFrameTime = false;
};

}  // namespace engine
