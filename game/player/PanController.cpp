/*
 * Turns the state changes of one pan recognizer into hook calls on a cached list of movables.
 * Awake builds and registers the recognizer, Start fills the list, and from then on OnPanState
 * does the work inside the recognizer's callback. Each event goes out twice, as plain numbers and
 * with the gesture itself, so a movable overrides the form it needs.
 */
#include "game/player/PanController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/DeviceServices.h"
#include "game/flow/Game.h"
#include "game/player/Movable.h"
#include "game/player/Player.h"

namespace Tovrin {

PR_REGISTER(PanController)

PanController::~PanController() { RemovePan(); }

void PanController::Awake() {
  TRBehaviour::Awake();
  InitPan();
}

void PanController::RemovePan() {
  // Both OnDestroy and the destructor come here; the second call finds no recognizer and returns.
  if (!_pan) return;
  // The input holds a raw pointer, so it must let go before the recognizer is freed.
  if (auto* in = engine::Input::Find()) in->RemoveGesture(_pan.get());
  _pan.reset();
}

void PanController::InitPan() {
  RemovePan();
  _pan = std::make_unique<engine::PanGestureRecognizer>();
  _pan->thresholdUnits = PAN_THRESHOLD;
  // The callback captures a bare `this`, so the recognizer must not outlive this object.
  _pan->StateUpdated = [this](engine::GestureRecognizer& g) { OnPanState(static_cast<engine::PanGestureRecognizer&>(g)); };
  if (engine::Engine::Find()) engine::Input::Get().AddGesture(_pan.get());
}

void PanController::Start() {
  // The list is taken once: a movable enabled later gets no drags.
  _movables.clear();
  const auto g = game();
  if (!g) return;
  std::vector<Movable*> found;
  g->gameObject()->GetComponentsInChildren(found, false);
  for (Movable* m : found)
    if (m->isActiveAndEnabled()) _movables.emplace_back(m);
}

void PanController::OnPanState(engine::PanGestureRecognizer& g) {
  switch (g.state()) {
    case engine::GestureState::Ended:
      for (const auto& ref : _movables) {
        Movable* m = ref.get();
        if (!m) continue;
        m->GesturePanUp();
        m->GesturePanUp(g);
        // A line for every lifted finger is for the developer's console only.
        if (engine::DeviceServices::IsDevelopmentBuild()) engine::Debug::Log("EV: END");
        if (auto p = player()) p->WatchForward();
      }
      break;
    case engine::GestureState::Executing: {
      // Both axes are normalised by the reference height, so a drag feels the same on any width.
      const float s = ScreenScaleH();
      // With a scale of 0.5, a 100-pixel drag arrives as 200.
      const float distX = g.distanceX() / s, distY = g.distanceY() / s;
      const float dx = g.deltaX() / s, dy = g.deltaY() / s;
      for (const auto& ref : _movables) {
        Movable* m = ref.get();
        if (!m) continue;
        m->GesturePanDistance(distX, distY);
        m->GesturePanDelta(dx, dy);
        m->GesturePanDelta(dx, dy, g);
        m->GesturePanDeltaX(dx);
        m->GesturePanDeltaX(dx, g);
        m->GesturePanDeltaY(dy);
        m->GesturePanDeltaY(dy, g);
      }
      break;
    }
    case engine::GestureState::Began:
      for (const auto& ref : _movables) {
        Movable* m = ref.get();
        if (!m) continue;
        m->GesturePanDown();
        m->GesturePanDown(g);
      }
      break;
    // Other states send no GesturePanUp; Player::Update itself drops a steering finger whose touch
    // is gone.
    default: break;
  }
}

void PanController::OnDestroy() {
  TRBehaviour::OnDestroy();
  RemovePan();
}

}  // namespace Tovrin
