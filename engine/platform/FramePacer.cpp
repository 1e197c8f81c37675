#include "engine/platform/FramePacer.h"

#include <algorithm>

namespace engine {

bool FramePacer::SwapsWaitForDisplay(const double* periods, int count, double refreshHz) {
  if (!periods || count <= 0) return false;
  std::array<double, PROBE_FRAMES> sorted{};
  const int n = std::min(count, PROBE_FRAMES);
  std::copy(periods, periods + n, sorted.begin());
  std::nth_element(sorted.begin(), sorted.begin() + n / 2, sorted.begin() + n);
  const double median = sorted[static_cast<size_t>(n / 2)];
  const double refresh = refreshHz > 0 ? 1.0 / refreshHz : FRAME;
  // A waiting swap comes once a refresh; timer slack and a compositor's jitter keep
  // it above three quarters of one.
  return median >= 0.75 * refresh;
}

void FramePacer::Begin(bool vsyncClaimed, double refreshHz, double now) {
  *this = FramePacer{};
  _refreshHz = refreshHz;
  _last = now;
  if (!vsyncClaimed) StartPacing(now);
}

void FramePacer::Remeasure(double now) {
  _last = now;
  _count = 0;
  _warmup = std::max(_warmup, 1);  // the first period after the gap spans the gap
  if (_pacing) _deadline = now;
}

void FramePacer::StartPacing(double now) {
  _pacing = true;
  _deadline = now;
}

double FramePacer::FramePresented(double now) {
  const double period = now - _last;
  _last = now;
  if (!_pacing) {
    if (_warmup > 0) {
      --_warmup;
      return 0;
    }
    _periods[static_cast<size_t>(_count++)] = period;
    if (_count < PROBE_FRAMES) return 0;
    _count = 0;
    // Judged again every window while swaps seem to wait: a compositor may stop
    // throttling later (another monitor, a changed mode).
    if (SwapsWaitForDisplay(_periods.data(), PROBE_FRAMES, _refreshHz)) return 0;
    StartPacing(now);
    _startedPacing = true;
  }
  // Each frame's deadline is a sixtieth after the last one's, so a slow frame is made
  // up by the next ones; after a long stall the schedule starts again from now.
  _deadline += FRAME;
  if (_deadline < now - 4 * FRAME) _deadline = now;
  return std::max(0.0, _deadline - now);
}

}  // namespace engine
