// The game's window: an SDL window in portrait with an OpenGL ES 3.0 context (a
// desktop GL 3.3 core one only where ES is missing) and vsync. Opened by the application loop in windowed mode; headless runs never make
// one. SDL stays inside engine/platform (and input's event conversion).
#pragma once
#include <string>

struct SDL_Window;

namespace engine {

struct WindowOptions {
  int width = 468;    // pixels, the shape of the 1248 x 2688 reference screen
  int height = 1008;  // pixels
  bool resizable = true;
  bool vsync = true;
  // Multisampling of the window's framebuffer: cheap on phone GPUs, costly on a
  // software rasteriser, so off unless asked for.
  int msaaSamples = 0;
  std::string title = "phonerun";
};

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Creates the window and its GL context and makes it current; false when there
  // is no display (noDisplay(), no log line: the caller decides what to do) or, with
  // a log line, no GL ES 3.
  bool Open(const WindowOptions& options);
  bool noDisplay() const { return _noDisplay; }
  // Why the display could not be opened.
  const std::string& error() const { return _error; }
  void Close();
  bool isOpen() const { return _window != nullptr; }
  void Swap();
  // Size in pixels (may differ from the window size on high-density displays).
  void GetDrawableSize(int& w, int& h) const;
  uint32_t id() const;
  // Whether the driver accepted a swap interval of one (it may not honour it: the
  // loop measures).
  bool hasVsync() const { return _vsync; }
  // The display's refresh rate in frames per second; 0 when it does not say.
  int refreshHz() const { return _refreshHz; }
  SDL_Window* handle() const { return _window; }

 private:
  SDL_Window* _window = nullptr;
  void* _context = nullptr;
  bool _ownsVideo = false;
  bool _vsync = false;
  bool _noDisplay = false;
  int _refreshHz = 0;
  std::string _error;
};

}  // namespace engine
