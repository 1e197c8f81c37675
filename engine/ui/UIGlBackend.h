// The GL ES 3 drawing of the UI draw list, made by UISystem once the render system
// has a GL context. World-space batches are drawn into the scene with the main
// camera (depth-tested against the scene, not writing depth); overlays over
// everything in screen pixels, with the scroll views' clips as scissor rects.
#pragma once
#include <memory>

#include "engine/ui/UISystem.h"

namespace engine {

std::unique_ptr<UIRenderBackend> MakeUIGlBackend();

}  // namespace engine
