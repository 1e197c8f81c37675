#include "engine/platform/Application.h"

#include <SDL2/SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <chrono>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/platform/DisplayProbe.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Window.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/RenderSystem.h"

namespace engine {

namespace {
constexpr float kFixedFrame = 1.0f / 60.0f;
double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool ChangesSwapSchedule(const SDL_Event& e) {
  if (e.type != SDL_WINDOWEVENT) return false;
  switch (e.window.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED: return true;
    default: return false;
  }
}

// Sleeps most of `seconds` and spins the rest: a sleep overshoots by up to a
// millisecond, which would cost every paced frame its deadline.
void WaitFor(double seconds) {
  if (seconds <= 0) return;
  const double until = Now() + seconds;
  if (seconds > 0.0015) SDL_Delay(static_cast<Uint32>((seconds - 0.001) * 1000.0));
  while (Now() < until) {
  }
}
}  // namespace

// The state of a windowed run between its frames.
struct Application::WindowedLoop {
  AppOptions options;
  Window window;
  FramePacer pacer;
  double t0 = 0;
  double last = 0;
};

Application::Application(Engine& engine) : _engine(engine) { _current = this; }

Application::~Application() {
  if (_current == this) _current = nullptr;
}

void Application::SetFocus(bool focused) {
  SetAway(kUnfocused, !focused);
}

void Application::SetAway(unsigned reason, bool away) {
  const bool wasAway = _away != 0;
  _away = away ? (_away | reason) : (_away & ~reason);
  if (wasAway == (_away != 0)) return;
  if (_away) {
    Debug::Log("[App] in the background: the game is paused");
    // The system takes the fingers away with the window: a touch that was down
    // ends as cancelled, so a button under it is not clicked and a drag stops.
    if (Input* input = _engine.FindService<Input>()) input->CancelAll();
    _engine.SetPaused(true);
    PlayerPrefs::Save();
  } else {
    Debug::Log("[App] in front again: the game goes on");
    _engine.SetPaused(false);
    _skipFrameTime = true;  // the time away is not a frame
  }
}

void Application::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING: _quit = true; break;
    case SDL_APP_WILLENTERBACKGROUND: SetAway(kBackground, true); break;
    case SDL_APP_DIDENTERFOREGROUND: SetAway(kBackground, false); break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: SetFocus(false); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: SetFocus(true); break;
        case SDL_WINDOWEVENT_MINIMIZED: SetAway(kMinimized, true); break;
        // Restored from minimized, or from maximized (which was never away).
        case SDL_WINDOWEVENT_RESTORED: SetAway(kMinimized, false); break;
        // A page in a browser tab is hidden when the tab or the browser goes to the
        // background, as an app is.
        case SDL_WINDOWEVENT_HIDDEN: SetAway(kHidden, true); break;
        case SDL_WINDOWEVENT_SHOWN: SetAway(kHidden, false); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          if (_window) {
            int w = 0, h = 0;
            _window->GetDrawableSize(w, h);
            _engine.GetService<RenderSystem>().SetFramebufferSize(w, h);
          }
          break;
        default: break;
      }
      break;
    default: break;
  }
}

bool Application::PumpEvents() {
  Input& input = _engine.GetService<Input>();
  bool remeasure = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    HandleEvent(e);
    // A desktop window still hears the mouse while another window has the focus.
    if (!away()) input.HandleSDLEvent(e);
    remeasure = remeasure || ChangesSwapSchedule(e);
  }
  return remeasure;
}

void Application::StepFrame(float measuredDt) {
  if (_skipFrameTime && !_engine.paused()) {
    measuredDt = kFixedFrame;
    _skipFrameTime = false;
  }
  _engine.Step(measuredDt);
}

int Application::Run(const AppOptions& o) {
  _quit = false;
  _stats = {};
  switch (o.mode) {
    case AppMode::Headless: return RunHeadless(o);
    case AppMode::Offscreen: return RunOffscreen(o);
    case AppMode::Windowed: {
#ifdef __EMSCRIPTEN__
      // In a browser the display is the page's canvas.
      return RunWindowed(o);
#else
      const DisplayChoice display = ChooseDisplay(DisplayEnvironment::Process());
      if (display.kind == DisplayKind::None) return RunWithoutDisplay(o, display.reason);
      // Naming the one display system there is keeps SDL from probing the other.
      if (!display.driver.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, display.driver.c_str());
      return RunWindowed(o);
#endif
    }
  }
  return 1;
}

int Application::RunWithoutDisplay(const AppOptions& o, const std::string& why) {
  Debug::LogWarning("[Window] no display here (" + why + "): running headless at 60 frames a second; Ctrl-C stops");
  // SDL's event queue turns Ctrl-C and a termination request into a quit, so the
  // run still ends with the shutdown hooks and the store flushed.
  const bool events = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
  Screen::SetSize(o.width, o.height);
  FramePacer pacer;
  const double t0 = Now();
  pacer.Begin(false, 0, t0);
  while (!_quit && (o.frames < 0 || _stats.frames < o.frames)) {
    if (events) PumpEvents();
    if (_quit) break;
    StepFrame(kFixedFrame);
    ++_stats.frames;
    WaitFor(pacer.FramePresented(Now()));
  }
  _stats.seconds = Now() - t0;
  ShutDownEngine();
  PlayerPrefs::Save();
  if (events) SDL_QuitSubSystem(SDL_INIT_EVENTS);
  return 0;
}

void Application::ShutDownEngine() {
  if (beforeShutdown) beforeShutdown();
  _engine.Shutdown();
}

int Application::RunHeadless(const AppOptions& o) {
  Screen::SetSize(o.width, o.height);
  const int frames = o.frames >= 0 ? o.frames : 600;
  const double t0 = Now();
  for (int i = 0; i < frames && !_quit; ++i) {
    _engine.Step(kFixedFrame);
    ++_stats.frames;
  }
  _stats.seconds = Now() - t0;
  ShutDownEngine();
  PlayerPrefs::Save();
  return 0;
}

int Application::RunOffscreen(const AppOptions& o) {
  OffscreenContext ctx;
  if (!ctx.Create()) return 1;
  auto& rs = _engine.GetService<RenderSystem>();
  if (!rs.AttachDevice(o.width, o.height) || !rs.SetOffscreenTarget(o.width, o.height, 4)) return 1;
  const int frames = o.frames >= 0 ? o.frames : 600;
  const double t0 = Now();
  for (int i = 0; i < frames && !_quit; ++i) {
    _engine.Step(kFixedFrame);
    ++_stats.frames;
  }
  _stats.seconds = Now() - t0;
  int rc = 0;
  if (!o.screenshot.empty()) {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    if (!rs.ReadPixels(px, w, h) || !WritePng(o.screenshot, px.data(), w, h)) rc = 1;
  }
  ShutDownEngine();
  PlayerPrefs::Save();
  rs.DetachDevice();
  return rc;
}

bool Application::BeginWindowed(const AppOptions& o) {
  _loop = std::make_unique<WindowedLoop>();
  _loop->options = o;
  Window& window = _loop->window;
  WindowOptions wo;
  wo.width = o.width;
  wo.height = o.height;
  wo.vsync = o.vsync;
  wo.msaaSamples = o.msaa;
  if (!window.Open(wo)) return false;
  _window = &window;
  auto& rs = _engine.GetService<RenderSystem>();
  int w = 0, h = 0;
  window.GetDrawableSize(w, h);
  if (!rs.AttachDevice(w, h)) {
    _window = nullptr;
    return false;
  }
  Debug::Log("[Window] " + std::to_string(w) + "x" + std::to_string(h) + " on " + rs.deviceName());
  // A window on SDL's offscreen driver, however that was chosen, has no display to
  // hold its swaps back: its frames are fenced as an image target's are.
  if (const char* driver = SDL_GetCurrentVideoDriver(); driver && std::string_view(driver) == "offscreen")
    rs.SetFrameFence(true);
  _loop->t0 = _loop->last = Now();
  _loop->pacer.Begin(o.vsync && window.hasVsync(), window.refreshHz(), _loop->t0);
  return true;
}

bool Application::WindowedFrame() {
  WindowedLoop& l = *_loop;
  const AppOptions& o = l.options;
  if (_quit || (o.frames >= 0 && _stats.frames >= o.frames)) return false;
  const bool remeasure = PumpEvents();
  if (_quit) return false;
  const double now = Now();
  const float dt = static_cast<float>(now - l.last);
  l.last = now;
  StepFrame(dt);
  l.window.Swap();
  ++_stats.frames;
#ifndef __EMSCRIPTEN__
  // The browser paces frames to the display itself and must never be blocked.
  // A window that was hidden, refocused or resized swapped on another schedule.
  if (remeasure) l.pacer.Remeasure(Now());
  // Asked to run flat out (--no-vsync), the loop never waits.
  if (o.vsync) {
    WaitFor(l.pacer.FramePresented(Now()));
    if (l.pacer.TakeStartedPacing())
      Debug::Log("[Window] swaps here do not wait for the display: pacing frames to 60 per second");
  }
  // While paused nothing moves: wait for events instead of spinning.
  if (away()) SDL_WaitEventTimeout(nullptr, 100);
#else
  (void)remeasure;
#endif
  return true;
}

void Application::EndWindowed() {
  _stats.seconds = Now() - _loop->t0;
  ShutDownEngine();
  PlayerPrefs::Save();
  _engine.GetService<RenderSystem>().DetachDevice();
  _window = nullptr;
  _loop.reset();
}

int Application::RunWindowed(const AppOptions& o) {
  if (!BeginWindowed(o)) {
    const bool noDisplay = _loop->window.noDisplay();
    const std::string why = _loop->window.error();
    _loop.reset();
    return noDisplay ? RunWithoutDisplay(o, why) : 1;
  }
#ifdef __EMSCRIPTEN__
  // The page calls a frame on each of its animation frames; this call never returns
  // (the caller's stack stays as it is, so the engine and this object live on).
  emscripten_set_main_loop_arg(
      [](void* self) {
        auto* app = static_cast<Application*>(self);
        if (app->WindowedFrame()) return;
        app->EndWindowed();
        emscripten_cancel_main_loop();
      },
      this, 0, 1);
  return 0;
#else
  while (WindowedFrame()) {
  }
  EndWindowed();
  return 0;
#endif
}

}  // namespace engine

#ifdef __EMSCRIPTEN__
// The page calls this when it covers the game or uncovers it (index.html).
extern "C" EMSCRIPTEN_KEEPALIVE void phonerun_page_covered(int covered) {
  if (engine::Application* app = engine::Application::Find()) app->SetCovered(covered != 0);
}
#endif
