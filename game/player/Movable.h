// Movable: anything the player can drag. The pan controller forwards every phase of a
// drag to the movables under the game object; values are normalised to the 2688-pixel
// reference screen height, and the variants that take the gesture can read its raw
// pixels. Every hook is empty here.
#pragma once
#include "engine/input/GestureRecognizer.h"
#include "game/foundation/TRBehaviour.h"

namespace Tovrin {

class Movable : public TRBehaviour {
  PR_OBJECT_INLINE(Movable, TRBehaviour)

  virtual void GesturePanDelta(float /*x*/, float /*y*/) {}
  virtual void GesturePanDelta(float /*x*/, float /*y*/, engine::PanGestureRecognizer& /*pan*/) {}
  virtual void GesturePanDeltaX(float /*x*/) {}
  virtual void GesturePanDeltaX(float /*x*/, engine::PanGestureRecognizer& /*pan*/) {}
  virtual void GesturePanDeltaY(float /*y*/) {}
  virtual void GesturePanDeltaY(float /*y*/, engine::PanGestureRecognizer& /*pan*/) {}
  virtual void GesturePanDown() {}
  virtual void GesturePanDown(engine::PanGestureRecognizer& /*pan*/) {}
  virtual void GesturePanUp() {}
  virtual void GesturePanUp(engine::PanGestureRecognizer& /*pan*/) {}
  virtual void GesturePanDistance(float /*distanceX*/, float /*distanceY*/) {}
};

}  // namespace Tovrin
