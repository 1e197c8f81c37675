// RectMask2D: clips the drawing and the hit testing of everything below it to its
// own rect (the viewport of a scroll view). Clipping is axis-aligned in screen
// space, so it applies on screen-overlay canvases.
#pragma once
#include "engine/core/Behaviour.h"

namespace engine {

class RectMask2D final : public Behaviour {
  PR_OBJECT(RectMask2D, Behaviour)
};

}  // namespace engine
