// The autopilot: a player made of code. It looks down the road from the phone,
// picks the x whose way ahead stays clear the longest (with road under it), steers
// through gates that offer an app it lacks, and taps the phone's apps when an
// obstacle is coming within the range each app helps at. It acts only as a player
// does: a steering finger and a tapping thumb, sent as touch events into Input, so
// the pan gesture and the event system see them as they see a real hand.
// Used by `phonerun-tool autoplay`, the level tests, the run benchmark and the
// steady-frame allocation guard.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Tovrin {
class BtApp;
class Gate;
class Player;
}  // namespace Tovrin

namespace phonerun_play {

// When an app is worth a tap. The table of these (AppUses) is the one place to teach
// the autopilot a new app.
enum class AppTap {
  Never,        // opens a screen or gambles: left alone
  Soon,         // helps whenever: tapped as soon as it is on the phone
  InLane,       // an obstacle in the phone's lane between nearZ and farZ ahead
  AnyLane,      // any obstacle on the road between nearZ and farZ ahead
  Moving,       // a moving obstacle between nearZ and farZ ahead
  ClearAhead,   // nothing in the lane for farZ ahead (a burst of speed)
};
struct AppUse {
  const char* app;  // the button's class name
  AppTap when;
  float nearZ;  // metres ahead
  float farZ;   // metres ahead
};
const std::vector<AppUse>& AppUses();
const AppUse* FindAppUse(const std::string& appClass);

class Autopilot {
 public:
  static constexpr int FINGER = 3;
  static constexpr int THUMB = 8;
  float lookAhead = 34.0f;  // metres
  float step = 0.1f;        // metres between the x positions weighed
  // Metres of road the phone runs while it slides one metre sideways (measured: a
  // 1.7 m slide takes about 4 m of road at the running speed).
  static constexpr float SLIDE_AHEAD = 2.5f;
  float halfWidth = 0.65f;  // metres: the phone's capsule and a margin
  static constexpr float MOVING_REACH = 1.9f;  // metres either side of a moving obstacle
  static constexpr float GATE_RANGE = 16.0f;   // metres ahead a wanted gate is steered to
  static constexpr float LANE_HALF = 1.4f;     // metres: "in the phone's lane"

  // The finger's moves arrive as the window's touch events (SDL finger events, in
  // the window's 0..1 coordinates) instead of straight into the input queue.
  bool windowEvents = false;
  // Whether the thumb taps apps at all (a steering-only driver when false).
  bool tapApps = true;

  // The world x the finger is dragging the phone to (metres).
  float target() const { return _target; }
  // Taps per app class, and the classes in the order first tapped.
  const std::map<std::string, int>& taps() const { return _taps; }
  const std::vector<std::string>& appsUsed() const { return _appsUsed; }

  // Decides and moves the finger; call once per frame during a run.
  void Drive() {
    Plan();
    Move();
  }
  // The driver's thinking: where the phone should go (every third frame) and which
  // app to tap (every frame). May allocate; Move never does.
  void Plan();
  // Sends this frame's touches: the thumb lifts from last frame's tap, the finger
  // drags toward the planned x, the thumb presses the app chosen by Plan.
  void Move();
  // Drags the finger to the screen point above world x on the phone's row.
  void Touch(float worldX, const engine::Vector3& pos, Tovrin::Player* p);
  void Lift();

  // The best x for a phone at `pos` (metres).
  float Choose(const engine::Vector3& pos) const;
  // How far (metres, up to lookAhead) the way ahead of a phone at x stays clear.
  float Clear(float x, const engine::Vector3& pos) const;
  // Taps a button through the thumb, as Move does for a planned tap (a press now,
  // released on the next Move or Lift).
  void Press(engine::Vector2 screen);

  // Home, lose and win menus: taps the button at this screen point (down now, up on
  // the next call to Move or Lift).
  void TapScreen(engine::Vector2 screen) { Press(screen); }

 private:
  bool Walkable(float x, float z) const;
  bool ObstacleAhead(const AppUse& use, const engine::Vector3& pos) const;
  const Tovrin::Gate* WantedGate(const engine::Vector3& pos) const;
  bool Owns(const Tovrin::BtApp& app) const;
  void Send(uint32_t type, int finger, engine::Vector2 at);

  float _target = 0;
  int _frame = 0;
  bool _down = false;
  bool _thumbDown = false;
  engine::Vector2 _thumbAt{0, 0};
  bool _pressPlanned = false;
  engine::Vector2 _pressAt{0, 0};
  std::vector<Tovrin::BtApp*> _buttons;
  std::map<std::string, int> _taps;
  std::vector<std::string> _appsUsed;
};

}  // namespace phonerun_play
