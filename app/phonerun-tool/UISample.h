// The UI toolkit's sample menu, for the screenshot command: a title, three buttons
// (one disabled), a gauge filled to 0.4 and a scroll view of twenty rows.
#pragma once

namespace phonerun_tool {

void BuildUISample();
// A phone standing on the ground with a world-space canvas of app buttons on its
// screen, under a camera: the UI drawn inside the 3D scene.
void BuildUIWorldSample();

}  // namespace phonerun_tool
