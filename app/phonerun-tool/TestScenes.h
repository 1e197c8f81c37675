// Scenes built in code for the screenshot command and the render checks, until
// authored scenes take their place.
#pragma once
#include <string_view>

namespace phonerun_tool {

// Fills the active scene; false for a name that is not a built-in scene.
bool BuildTestScene(std::string_view name);

}  // namespace phonerun_tool
