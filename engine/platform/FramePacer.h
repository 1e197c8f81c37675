// Keeps the frame loop at 60 frames a second whenever nothing else does. A display
// with real vsync holds each swap until the next refresh; a virtual display or
// SDL's offscreen driver accepts a swap interval it cannot honour and returns at
// once, so the loop would run flat out on every core. The driver's answer is not
// trusted: the pacer measures the swap-to-swap periods of a few dozen frames and
// paces itself when they come faster than the display refreshes. Owned by the
// application loop; the headless stand-in for a window paces from the start.
#pragma once
#include <array>

namespace engine {

class FramePacer {
 public:
  static constexpr double FRAME = 1.0 / 60.0;  // seconds
  static constexpr int WARMUP_FRAMES = 10;     // first frames build shaders and buffers: no sample
  static constexpr int PROBE_FRAMES = 60;      // periods judged together

  // Whether swaps that came `periods` seconds apart waited for a display that
  // refreshes `refreshHz` times a second (0: unknown, taken as 60). The median
  // decides, so a few stalls or a few dropped waits do not.
  static bool SwapsWaitForDisplay(const double* periods, int count, double refreshHz);

  // A new loop. `vsyncClaimed`: the driver accepted a swap interval of one; without
  // that the loop paces from the first frame. `now` in seconds.
  void Begin(bool vsyncClaimed, double refreshHz, double now);
  // The frames since the last sample are no measure of the display (focus came
  // back, the window changed size): measure afresh.
  void Remeasure(double now);
  // After a frame was presented at `now` (seconds): records its period and returns
  // the seconds to wait before the next frame starts (0: start it now).
  double FramePresented(double now);

  bool pacing() const { return _pacing; }
  // True once, right after measurement showed that swaps do not wait (for a log line).
  bool TakeStartedPacing() {
    const bool s = _startedPacing;
    _startedPacing = false;
    return s;
  }

 private:
  void StartPacing(double now);

  std::array<double, PROBE_FRAMES> _periods{};
  int _count = 0;
  int _warmup = WARMUP_FRAMES;
  double _refreshHz = 0;
  double _last = 0;
  double _deadline = 0;
  bool _pacing = false;
  bool _startedPacing = false;
};

}  // namespace engine
