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

  // Creates the window and its GL context and makes it current; false (with a log
  // line) when there is no display or no GL ES 3.
  bool Open(const WindowOptions& options);
  void Close();
  bool isOpen() const { return _window != nullptr; }
  void Swap();
  // Size in pixels (may differ from the window size on high-density displays).
  void GetDrawableSize(int& w, int& h) const;
  uint32_t id() const;
  // Whether swaps wait for the display (false: the loop paces itself).
  bool hasVsync() const { return _vsync; }
  SDL_Window* handle() const { return _window; }

 private:
  SDL_Window* _window = nullptr;
  void* _context = nullptr;
  bool _ownsVideo = false;
  bool _vsync = false;
};

}  // namespace engine
