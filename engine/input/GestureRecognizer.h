// Gesture recognizers over the touch stream of Input. The pan gesture follows one
// finger: Began when it goes down; Executing for every movement event once the
// finger has moved farther than the threshold from where it went down; Ended when
// it lifts (after Began). A tap that never passes the threshold gives Began and
// Ended, never Executing. Focus, delta and distance are screen pixels: delta since
// the previous reported event, distance since the finger went down.
#pragma once
#include <functional>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace engine {

enum class GestureState { Possible, Began, Executing, Ended, Cancelled, Failed };

class GestureRecognizer {
 public:
  virtual ~GestureRecognizer();

  GestureState state() const { return _state; }
  // Called on each state change, on the main thread during Phase::Events.
  std::function<void(GestureRecognizer&)> StateUpdated;

  // Screen pixels: where the finger is, its move since the last report, and its move
  // since it went down.
  float focusX() const { return _focus.x; }
  float focusY() const { return _focus.y; }
  Vector2 focus() const { return _focus; }
  float deltaX() const { return _delta.x; }
  float deltaY() const { return _delta.y; }
  float distanceX() const { return _distance.x; }
  float distanceY() const { return _distance.y; }
  int trackedFingerId() const { return _finger; }

  // When false, a touch that begins over a UI element is left to the UI.
  bool allowTouchesOverUI = true;

  // One raw event from Input (in order).
  virtual void OnEvent(const PointerEvent& e, bool overUI) = 0;
  // Stops tracking without reporting anything more (the owner went away).
  void Reset();

 protected:
  void SetState(GestureState s);
  GestureState _state = GestureState::Possible;
  Vector2 _focus{0, 0};
  Vector2 _delta{0, 0};
  Vector2 _distance{0, 0};
  Vector2 _start{0, 0};
  Vector2 _lastReported{0, 0};
  int _finger = -1000;
  bool _tracking = false;
};

class PanGestureRecognizer : public GestureRecognizer {
 public:
  // Distance the finger must move before the pan executes, in inches of the
  // screen (Screen::dpi converts to pixels).
  float thresholdUnits = 0.1f;
  // The threshold in screen pixels.
  float thresholdPixels() const;

  void OnEvent(const PointerEvent& e, bool overUI) override;

 private:
  bool _passed = false;
};

}  // namespace engine
