// A GL ES 3.0 context with no window and no display (EGL surfaceless, Mesa): the
// offscreen mode of screenshots, image tests and render benchmarks. Rendering goes
// into the render system's offscreen target.
#pragma once
#include <memory>
#include <string>

namespace engine {

class OffscreenContext {
 public:
  OffscreenContext();
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  // Creates the context and makes it current; false (with a log line) if this
  // machine has no surfaceless EGL with GL ES 3.
  bool Create();
  bool valid() const { return _ctx != nullptr; }
  const std::string& error() const { return _error; }

 private:
  void* _display = nullptr;
  void* _ctx = nullptr;
  std::string _error;
};

}  // namespace engine
