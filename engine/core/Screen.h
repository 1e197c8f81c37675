// The screen the game is shown on: size in pixels and pixel density. The window
// (or the offscreen target) sets it; headless runs keep the portrait default. Read
// by cameras, the touch input and the UI scaler.
#pragma once

namespace engine {

class Screen {
 public:
  // Size of the drawable area, in pixels.
  static int width() { return _width; }
  static int height() { return _height; }
  // Pixels per inch of the display the game is shown on.
  static float dpi() { return _dpi; }
  // Width and height in pixels; anything below 1 becomes 1.
  static void SetSize(int w, int h) {
    _width = w > 0 ? w : 1;
    _height = h > 0 ? h : 1;
  }
  // Pixels per inch; a non-positive value gives 160.
  static void SetDpi(float d) { _dpi = d > 0 ? d : 160.0f; }

 private:
  static inline int _width = 468;
  static inline int _height = 1008;
  static inline float _dpi = 160.0f;
};

}  // namespace engine
