#include "TestScenes.h"

#include "UISample.h"

namespace phonerun_tool {

bool BuildTestScene(std::string_view name) {
  if (name == "UISample") {
    BuildUISample();
    return true;
  }
  if (name == "UIWorld") {
    BuildUIWorldSample();
    return true;
  }
  return false;
}

}  // namespace phonerun_tool
