// The scene the game opens with unless `--scene` names another; validate checks
// that it is there.
#pragma once

namespace phonerun_app {

inline constexpr const char* START_SCENE = "Game";

}  // namespace phonerun_app
