// The UI toolkit's sample menu, for the screenshot command: a title, three buttons
// (one disabled), a gauge filled to 0.4 and a scroll view of twenty rows.
#pragma once

namespace phonerun_tool {

void BuildUISample();

}  // namespace phonerun_tool
