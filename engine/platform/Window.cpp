/*
 * Brings up SDL video, then a window, then a GL context on it, and releases them in the opposite
 * order. Open first closes whatever was open, and a failure after video has started goes through
 * Close, so a failed call leaves no half-built window. On success it also passes the display's
 * density and the size in pixels to Screen.
 */
#include "engine/platform/Window.h"

#include <SDL2/SDL.h>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"

namespace engine {

Window::~Window() { Close(); }

bool Window::Open(const WindowOptions& o) {
  Close();
  // Touch screens send finger events; the mouse is handled on its own, so SDL must
  // not turn one into the other.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  _noDisplay = false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    // Not an error of the game: the caller says what it does instead.
    _noDisplay = true;
    _error = SDL_GetError();
    return false;
  }
  _ownsVideo = true;
  // SDL reads these attributes when it creates the window and the context, so they have to be set
  // before either exists.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // Sets the multisample attributes on each call, so the retry with 0 clears what the first
  // attempt asked for. A count of 1 is treated as no multisampling.
  auto create = [&](int samples) {
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 1 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 1 ? samples : 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    return SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
  };
  _window = create(o.msaaSamples);
  if (!_window && o.msaaSamples > 1) _window = create(0);  // no multisampled visual here
  if (!_window) {
    Debug::LogError(std::string("[Window] cannot open a window: ") + SDL_GetError());
    Close();
    return false;
  }
  _context = SDL_GL_CreateContext(_window);
  if (!_context) {
    // Desktop drivers without GL ES: a 3.3 core context runs the same ES 3.0
    // shaders where the driver has ES 3 compatibility (Mesa does).
    const std::string esError = SDL_GetError();
    // The same window is kept and only the context request changes. The first message was copied
    // into a string because later SDL calls can overwrite it.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    _context = SDL_GL_CreateContext(_window);
    if (!_context) {
      Debug::LogError("[Window] no OpenGL ES 3.0 context (" + esError + ") nor desktop GL 3.3: " + SDL_GetError());
      Close();
      return false;
    }
    Debug::LogWarning("[Window] no OpenGL ES 3.0 here: using desktop GL 3.3 core");
  }
  SDL_GL_MakeCurrent(_window, _context);
  // True only when vsync was asked for and SDL accepted the interval; the swap interval belongs to
  // the current context, hence after SDL_GL_MakeCurrent.
  _vsync = o.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (o.vsync && !_vsync) Debug::Log("[Window] no vsync on this display: pacing frames to 60 per second");
  if (!o.vsync) SDL_GL_SetSwapInterval(0);
  SDL_DisplayMode mode{};
  _refreshHz = SDL_GetWindowDisplayMode(_window, &mode) == 0 ? mode.refresh_rate : 0;
  float ddpi = 0;
  if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(_window), &ddpi, nullptr, nullptr) == 0 && ddpi > 0) Screen::SetDpi(ddpi);
  int w = 0, h = 0;
  // Asks for the real pixel size instead of using the requested one, since a high-density display
  // may give more pixels than o.width by o.height.
  GetDrawableSize(w, h);
  Screen::SetSize(w, h);
  return true;
}

// Can be called repeatedly or on a partly opened window: each handle is tested, then cleared. The
// context goes before its window, and video is quit only if this object started it, which keeps
// SDL's subsystem count balanced.
void Window::Close() {
  if (_context) SDL_GL_DeleteContext(_context);
  _context = nullptr;
  if (_window) SDL_DestroyWindow(_window);
  _window = nullptr;
  if (_ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  _ownsVideo = false;
}

void Window::Swap() {
  if (_window) SDL_GL_SwapWindow(_window);
}

void Window::GetDrawableSize(int& w, int& h) const {
  w = h = 0;
  if (_window) SDL_GL_GetDrawableSize(_window, &w, &h);
}

uint32_t Window::id() const { return _window ? SDL_GetWindowID(_window) : 0; }

}  // namespace engine
