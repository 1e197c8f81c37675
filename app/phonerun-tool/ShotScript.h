// The screenshot command's run script: what a shot of a run needs set up before the
// picture, done through the game's own paths. When the run starts it puts the phone
// at a chosen place on the road and speed, and takes apps through gates of those
// apps; at chosen frames a thumb taps an app button through the event system.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Core.h"

namespace engine {
class CommandLine;
}

namespace phonerun_tool {

struct ShotTap {
  std::string app;  // "Fire", "Elec": the first button of that app is tapped
  int frame = 0;    // frames since the tool started
};

struct ShotPlan {
  int level = 0;      // the level on offer (1-based); 0 keeps the saved one
  int at = -1;        // metres down the road the phone starts at; -1 keeps the start line
  int speed = -1;     // metres per second the phone runs at; -1 keeps its own
  std::vector<std::string> apps;  // taken through their gates as the run starts, in order
  std::vector<ShotTap> taps;

  bool empty() const { return level == 0 && at < 0 && speed < 0 && apps.empty() && taps.empty(); }
  // Reads one of --level, --at, --speed, --apps, --tap; false when the flag is none of them.
  bool Read(engine::CommandLine& cl);
  // Refuses an app without a gate of its own or a button template.
  void Check(engine::CommandLine& cl) const;
};

class ShotScript : public engine::MonoBehaviour {
  PR_OBJECT_INLINE(ShotScript, engine::MonoBehaviour)

  ShotPlan plan;

  // The level is taken before the first frame; the rest runs once the game plays.
  static void Add(const ShotPlan& plan);

 protected:
  void Update() override;

 private:
  void Begin();
  void Tap(const ShotTap& tap, bool down);

  bool _begun = false;
  int _frame = 0;
  engine::Vector2 _pressAt{0, 0};
  // The button the thumb is on: it lifts where the button is then, so a tap on a
  // phone that moved in between still lands on it.
  engine::Ref<engine::GameObject> _pressed;
};

}  // namespace phonerun_tool
