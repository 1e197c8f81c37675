// The autopilot: a player made of code. It looks down the road from the phone,
// picks the x whose way ahead stays clear the longest (with road under it), steers
// through gates that offer an app it lacks, and taps the phone's apps when an
// obstacle is coming within the range each app helps at. It acts only as a player
// does: a steering finger and a tapping thumb, sent as touch events into Input, so
// the pan gesture and the event system see them as they see a real hand.
// One driver drives one run: what it measures (speed, progress, a jump in the air)
// belongs to that run's road, so each run gets a fresh one.
// Used by `phonerun-tool autoplay`, the level tests, the run benchmark and the
// steady-frame allocation guard.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
}
namespace engine {
class BoxCollider;
}
namespace Tovrin {
class BtApp;
class Gate;
class Obstacles;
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
  Hurdle,       // a low obstacle in the phone's way whose front is nearZ to farZ ahead
  Crowded,      // at least CROWD obstacles on the road between nearZ and farZ ahead
};
struct AppUse {
  const char* app;  // the button's class name
  AppTap when;
  float nearZ;  // metres ahead
  float farZ;   // metres ahead
  // A jump: from overFrom to overTo metres of road past where it was tapped, the
  // phone's feet are above obstacles up to `clears` metres tall, so the driver keeps
  // its lane over them. The distances are at the running speed and scale with the
  // speed at the tap, unless the app pushes the phone along itself (`ownPush`).
  float clears = 0;
  float overFrom = 0, overTo = 0;
  bool ownPush = false;
  // Seconds after the tap during which obstacles do not stop the phone: it breaks the
  // ones that break (invincible), or passes through every one (`ghost`).
  float protect = 0;
  bool ghost = false;
  // Seconds after the tap during which the phone barely moves on (the music's leap
  // hangs before it dashes): the protection covers that much less road.
  float still = 0;
  // Metres ahead along the road it runs that must hold nothing it cannot break: a dash
  // too fast to steer round a barrier.
  float unbreakableClear = 0;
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
  static constexpr int CROWD = 6;              // obstacles ahead that make a stretch crowded
  static constexpr float EDGE_MARGIN = 0.4f;   // metres of road kept either side of the phone
  static constexpr float DASH_LOOK = 400.0f;   // metres ahead the driver gathers obstacles
  // Seconds of protection kept in hand: an obstacle counts as passed only if the phone
  // is beyond it this long before the protection ends.
  static constexpr float PROTECT_MARGIN = 0.3f;

  // The finger's moves arrive as the window's touch events (SDL finger events, in
  // the window's 0..1 coordinates) instead of straight into the input queue.
  bool windowEvents = false;
  // Whether the thumb taps apps at all (a steering-only driver when false).
  bool tapApps = true;
  // Button classes taken first when a choice of gates offers them.
  std::vector<std::string> prefer;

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
  void Move() { MoveTo(_target); }
  // The tap taken from Plan was never made: the driver no longer counts on the jump
  // or the protection it would have given.
  void PressMissed() {
    _jump = _beforePress.jump;
    _jumpFrom = _beforePress.from;
    _jumpTo = _beforePress.to;
    _protectedUntil = _beforePress.protectedUntil;
    _stillUntil = _beforePress.stillUntil;
    _ghostProtect = _beforePress.ghost;
  }
  // As Move, with the finger dragging toward `x` instead (a hand that lags the eye).
  void MoveTo(float x);
  // Takes the tap Plan chose this frame, if any, so that Move does not send it: a
  // slower hand sends it later, or misses it.
  bool TakePlannedPress(engine::Vector2& at, std::string& app) {
    if (!_pressPlanned) return false;
    at = _pressAt;
    app = _pressApp ? *_pressApp : std::string();
    _pressPlanned = false;
    return true;
  }
  // Drags the finger to where a phone at world x comes to rest on the screen.
  void Touch(float worldX, const engine::Vector3& pos, Tovrin::Player* p);
  void Lift();
  // Lifts both fingers with no tap: the thumb slides off the screen before it lifts.
  // For a run that ended under a press meant for an app, whose screen point a menu
  // may now cover.
  void Withdraw();

  // The best x for a phone at `pos` (metres).
  float Choose(const engine::Vector3& pos) const;
  // How far (metres, up to lookAhead) the way ahead of a phone at x stays clear.
  float Clear(float x, const engine::Vector3& pos) const;
  // Obstacles gathered into this frame's list of what stands near the phone.
  size_t blockersSeen() const { return _blockers.size(); }
  // Taps a button through the thumb, as Move does for a planned tap (a press now,
  // released on the next Move or Lift).
  void Press(engine::Vector2 screen);

  // Home, lose and win menus: taps the button at this screen point (down now, up on
  // the next call to Move or Lift).
  void TapScreen(engine::Vector2 screen) { Press(screen); }

 private:
  // What stands on the road near the phone this frame: each live obstacle's solid box
  // and whether it moves, gathered once a frame (on the first question asked of the
  // road) so that the hundreds of lanes weighed only compare numbers.
  struct Blocker {
    engine::GameObject* object = nullptr;
    const Tovrin::Obstacles* obstacle = nullptr;  // its obstacle component, if any
    engine::Vector3 at{0};                        // the obstacle's position, metres
    engine::Vector3 lo{0}, hi{0};                 // its solid colliders' world box, metres
    bool solid = false;                           // has solid box colliders
    bool moving = false;                          // has an animator: fills its sweep
  };
  const std::vector<Blocker>& Blockers(const engine::Vector3& pos) const;
  float ClearOf(const std::vector<Blocker>& road, float x, const engine::Vector3& pos) const;
  // An obstacle the phone gets past without steering round it: it is under a jump in
  // the air (or one ready to tap in time), or reached while the phone is protected.
  bool Passable(const Blocker& b, const engine::Vector3& pos) const;
  bool UnderJump(const engine::Vector3& lo, const engine::Vector3& hi) const;
  // A low obstacle in the phone's way within the jump's tap range, not already under
  // the jump in the air.
  bool HurdleAhead(const AppUse& use, const engine::Vector3& pos) const;
  bool Walkable(float x, float z) const;
  // The phone's speed in running speeds (at least 1), and the metres ahead the driver
  // weighs: lookAhead, or as many seconds of a faster run.
  float Pace() const;
  float Horizon() const;
  bool RoomPast(const engine::Vector3& gate, const engine::Vector3& pos) const;
  bool ObstacleAhead(const AppUse& use, const engine::Vector3& pos) const;
  // Something that use's dash could not break reaches into the road it would run along.
  bool UnbreakableAhead(const AppUse& use, const engine::Vector3& pos) const;
  // How far (metres) a blocker reaches either side along x: its solid box, or a mover's
  // whole sweep.
  static void Reach(const Blocker& b, float& left, float& right);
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
  const std::string* _pressApp = nullptr;  // the class of the app planned, alive for the frame
  struct Expectation {
    const AppUse* jump = nullptr;
    float from = 0, to = 0, protectedUntil = -1e9f, stillUntil = -1e9f;
    bool ghost = false;
  } _beforePress;  // what the driver counted on before this frame's planned tap
  // The jump ready on the phone (none when it is cooling or absent), the last jump
  // tapped and the protection running, with the game times they act until.
  const AppUse* _readyJump = nullptr;
  const AppUse* _jump = nullptr;
  float _jumpFrom = 0, _jumpTo = 0;  // world z of the road the last jump is above
  float _speed = 0;                  // m/s along the road, as last measured
  float _runningSpeed = 0;           // m/s: the phone's normal running speed
  float _lastZ = 0, _lastTime = -1;  // where and when the speed was last measured
  static constexpr float SPEED_WINDOW = 0.1f;
  float _progressZ = 0, _progressAt = -1;  // where and when the phone last moved on
  bool _stuck = false;
  static constexpr float STUCK_AFTER = 0.4f;
  float _protectedUntil = -1e9f;
  float _stillUntil = -1e9f;  // game time the phone runs on again after a leap's hang
  bool _ghostProtect = false;
  std::vector<Tovrin::BtApp*> _buttons;
  mutable std::vector<Blocker> _blockers;
  mutable std::vector<engine::BoxCollider*> _cols;
  mutable uint64_t _blockersFrame = ~uint64_t{0};
  mutable engine::Vector3 _blockersPos{0};
  mutable const void* _blockersMap = nullptr;
  // Choose's lanes between the phone and a target, each way: how clear each is.
  mutable std::vector<float> _between[2];
  struct Candidate {
    float x, score;  // metres, and how good a target it is
  };
  mutable std::vector<Candidate> _candidates;
  std::map<std::string, int> _taps;
  std::vector<std::string> _appsUsed;
};

}  // namespace phonerun_play
