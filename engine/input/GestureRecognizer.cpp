/*
 * Turns raw pointer events into gesture states for one finger. A down event starts tracking, moves
 * report only once the threshold is passed, and up or cancel ends it; each step updates the
 * positions before SetState calls the listener.
 */
#include "engine/input/GestureRecognizer.h"

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"

namespace engine {

GestureRecognizer::~GestureRecognizer() {
  // Looks the services up with Find, since a recognizer may outlive the engine or Input.
  if (Engine* e = Engine::Find())
    if (Input* in = e->FindService<Input>()) in->RemoveGesture(this);
}

void GestureRecognizer::Reset() {
  _tracking = false;
  _finger = -1000;
  _state = GestureState::Possible;
}

void GestureRecognizer::SetState(GestureState s) {
  _state = s;
  if (StateUpdated) StateUpdated(*this);
}

float PanGestureRecognizer::thresholdPixels() const { return thresholdUnits * Screen::dpi(); }

void PanGestureRecognizer::OnEvent(const PointerEvent& e, bool overUI) {
  switch (e.action) {
    case PointerAction::Down:
      if (_tracking) return;  // one finger: later fingers are ignored
      if (overUI && !allowTouchesOverUI) return;
      _tracking = true;
      _passed = false;
      _finger = e.fingerId;
      _start = _focus = _lastReported = e.position;
      _delta = _distance = {0, 0};
      SetState(GestureState::Began);
      return;
    case PointerAction::Move: {
      if (!_tracking || e.fingerId != _finger) return;
      _focus = e.position;
      _distance = e.position - _start;
      if (!_passed) {
        // Measured from the start point: 0.1 inch at 160 dpi is 16 pixels, and exactly 16 does not
        // pass. The first report's delta covers the whole way from the start, as _lastReported has
        // not moved yet.
        if (glm::length(_distance) <= thresholdPixels()) return;
        _passed = true;
      }
      _delta = e.position - _lastReported;
      _lastReported = e.position;
      SetState(GestureState::Executing);
      return;
    }
    case PointerAction::Up:
    case PointerAction::Cancel:
      if (!_tracking || e.fingerId != _finger) return;
      _tracking = false;
      _finger = -1000;
      // A cancel carries no real position, so the last focus and distance stay.
      if (e.action == PointerAction::Up) {
        _focus = e.position;
        _distance = e.position - _start;
      }
      _delta = {0, 0};
      SetState(e.action == PointerAction::Up ? GestureState::Ended : GestureState::Cancelled);
      return;
  }
}

}  // namespace engine
