// One entry of the app unlock schedule: an app's icon and the name of the level
// template that offers it first. The win menu's road draws the icon beside that
// level's node. The name, not the template: the schedule is read from the levels'
// files at start-up, and no level is built for it.
#pragma once
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/ui/Sprite.h"

namespace Tovrin {

struct AppUnlockInfo {
  engine::Ref<engine::Sprite> app;
  std::string map;  // the level template's name ("Map7")

  // The 0-based level of a template named "Map" and a decimal number ("Map7" is 7);
  // -1 for any other name, which is an authoring error the caller reports.
  static int LevelIndex(std::string_view templateName);
};

}  // namespace Tovrin
