// Player: the controller of the running phone, registered as PLAYER. Drags become the
// steering target of the character (the phone slides under the finger); the end of a
// drag turns the phone forward again. It owns the mount of the app buttons and the
// list of buttons a new app may still merge into, runs ghost phases, and puts the
// phone and everything on it back at the start whenever a map is built.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"
#include "game/flow/States.h"
#include "game/player/Movable.h"

namespace Tovrin {

class Character;
class BtApp;

class Player : public Movable {
  PR_OBJECT(Player, Movable)

  static constexpr float STEER_RAY_LENGTH = 50.0f;
  static constexpr float WATCH_FORWARD_TIME = 0.35f;
  static constexpr float RESET_FRICTION = 0.6f;
  static constexpr float RESET_RADIUS = 0.2f;

  engine::Ref<Character> character;
  engine::Ref<engine::GameObject> fxSpeed;
  engine::Ref<engine::Transform> appPos;
  engine::Ref<engine::GameObject> screenSettings;
  engine::Ref<engine::GameObject> screenWhatsPhone;
  bool canUseApps = true;
  bool isBoosted = false;
  engine::Tween tweenPath;
  engine::Ref<engine::GameObject> batteryScreen;
  engine::Ref<engine::Material> ghostMat;
  engine::Vector3 basePos{0, 0, 0};
  std::vector<engine::Ref<BtApp>> appPhone;

  static void DeclareFields(engine::FieldBuilder<Player>& f);

  void GesturePanDelta(float x, float y, engine::PanGestureRecognizer& pan) override;
  void GesturePanUp(engine::PanGestureRecognizer& pan) override;
  void WatchForward();
  // Obstacles pass through the phone for `time` seconds of game time.
  void Ghost(float time);
  bool isGhost() const { return _ghostCount > 0; }
  // Puts the app screen at `offset` (local metres): in front of the case shown.
  void PlaceAppScreen(const engine::Vector3& offset);
  void ResetCharacter();

 protected:
  void Awake() override;
  void Start() override;
  // While the steering finger is held still, the camera still moves; the ground under
  // the finger is found again every frame, so the phone comes to rest under it.
  void Update() override;

 private:
  // Steers toward the ground under screen column `focusX` (pixels) on the phone's row.
  void SteerUnder(float focusX);
  void OnStateChange(States s);
  void EndGhost();
  void RestoreGhost();
  engine::Transform* AppScreen() const;
  // The app screen at the offset of the skin selected now.
  void PlaceAppScreen();

  engine::Tween _tweenRotation;
  // The ghost phase in progress: the renderer it tinted and the look to give back.
  engine::Ref<engine::Renderer> _ghostRenderer;
  engine::Ref<engine::Material> _ghostBaseMat;
  std::vector<engine::RoutineHandle> _ghostRestores;
  int _ghostCount = 0;
  // The finger that steers (none when no drag is on) and its last screen x, pixels.
  int _steerFinger = NO_FINGER;
  float _steerX = 0;
  float _steeredX = 0;  // the target x it set last, metres
  uint64_t _steeredFrame = 0;  // the frame a finger's move last steered
  static constexpr int NO_FINGER = -1000;
};

}  // namespace Tovrin
