#include "game/player/Player.h"

#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/tween/TransformTweens.h"
#include "game/apps/BtApp.h"
#include "game/flow/Game.h"
#include "game/player/Cam.h"
#include "game/player/CameraFollow.h"
#include "game/player/Character.h"
#include "game/skins/SkinManager.h"

namespace Tovrin {

PR_REGISTER(Player)

void Player::DeclareFields(engine::FieldBuilder<Player>& f) {
  f.Field("character", &Player::character)
      .Field("fxSpeed", &Player::fxSpeed)
      .Field("appPos", &Player::appPos)
      .Field("screenSettings", &Player::screenSettings)
      .Field("screenWhatsPhone", &Player::screenWhatsPhone)
      .Field("batteryScreen", &Player::batteryScreen)
      .Field("ghostMat", &Player::ghostMat);
}

void Player::Awake() {
  Movable::Awake();
  SetPlayer(this);
}

void Player::Start() {
  if (auto g = game()) g->onStateChange.AddListener([self = engine::Ref<Player>(this)](States s) {
      if (self) self->OnStateChange(s);
    });
  if (character) basePos = character->transform()->position();
}

void Player::OnStateChange(States s) {
  if (s == States::Home) {
    // Also cancels the restore of a running ghost phase; the map's reset ends the phase.
    StopAllRoutines();
    _ghostRestores.clear();
    // The lit screen shows on the phone waiting at home too, in front of its case.
    PlaceAppScreen();
  } else if (s == States::Playing) {
    if (character) character->NormalSpeed();
    PlaceAppScreen();
  }
}

void Player::PlaceAppScreen() {
  if (SkinManager* skins = SkinManager::Instance()) PlaceAppScreen(skins->GetSkinData().appPosOffset);
}

void Player::PlaceAppScreen(const engine::Vector3& offset) {
  if (engine::Transform* screen = AppScreen()) screen->SetLocalPosition(offset);
}

engine::Transform* Player::AppScreen() const {
  if (!appPos) return nullptr;
  engine::Transform* p = appPos->parent();
  return p ? p->parent() : nullptr;
}

void Player::GesturePanDelta(float /*x*/, float /*y*/, engine::PanGestureRecognizer& pan) {
  const auto g = game();
  if (!g || g->state() != States::Playing || !character) return;
  _tweenRotation.Kill();
  _steerFinger = pan.trackedFingerId();
  _steerX = pan.focusX();
  _steeredFrame = engine::Time::frameCount();
  SteerUnder(_steerX);
}

void Player::GesturePanUp(engine::PanGestureRecognizer& /*pan*/) { _steerFinger = NO_FINGER; }

void Player::Update() {
  // A finger that moved this frame has already been cast.
  if (_steerFinger == NO_FINGER || _steeredFrame == engine::Time::frameCount()) return;
  // A finger the system took away (the game went to the background) steers no more.
  const engine::Input* in = engine::Input::Find();
  bool held = false;
  for (int i = 0, n = in ? in->touchCount() : 0; i < n && !held; ++i) {
    const engine::Touch& t = in->GetTouch(i);
    held = t.fingerId == _steerFinger && t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled;
  }
  if (!held) {
    _steerFinger = NO_FINGER;
    return;
  }
  const auto g = game();
  if (!g || g->state() != States::Playing || !character) return;
  // A target set by something else (the end of a side-road ride: carry on straight)
  // stands until the finger moves again.
  if (character->destination.x != _steeredX) return;
  SteerUnder(_steerX);
}

void Player::SteerUnder(float focusX) {
  const auto c = cam();
  engine::Camera* camera = c ? c->trCamera.get() : nullptr;
  if (!camera) return;
  const engine::Vector3 p = character->transform()->position();
  const engine::Vector3 s = camera->WorldToScreenPoint(engine::Vector3(p.x, basePos.y, p.z));
  // The finger's column on the phone's own screen row: the phone slides under the finger.
  engine::Ray ray = camera->ScreenPointToRay(engine::Vector3(focusX, s.y, 0));
  // The rig follows the phone sideways, so the ray is cast from where the camera will be
  // once it has followed the phone under the finger: the phone comes to rest there, and
  // a finger beyond the road's edge still leaves the target as it was.
  if (c->cameraFollow && ray.direction.y < 0.0f) {
    const float along = (basePos.y - ray.origin.y) / ray.direction.y;
    const float groundX = ray.origin.x + ray.direction.x * along;
    ray.origin.x += c->cameraFollow->RestingX(groundX) - groundX;
  }
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(ray.origin, ray.direction, hit, STEER_RAY_LENGTH, engine::LayerMask::GetMask({"Ground"})))
    return;
  const engine::Vector3 me = transform()->position();
  character->destination = engine::Vector3(hit.point.x, me.y, me.z);
  _steeredX = hit.point.x;
}

void Player::WatchForward() {
  if (!character || character->Freeze) return;
  _tweenRotation = engine::DORotate(character->transform(), transform()->localEulerAngles(), WATCH_FORWARD_TIME,
                                    engine::RotateMode::Fast);
}

void Player::Ghost(float time) {
  const int playerLayer = engine::LayerMask::NameToLayer("Player");
  const int obstacleLayer = engine::LayerMask::NameToLayer("Obstacle");
  if (playerLayer >= 0 && obstacleLayer >= 0) engine::Physics::IgnoreLayerCollision(playerLayer, obstacleLayer, true);
  SkinManager* skins = SkinManager::Instance();
  engine::GameObject* model = skins ? skins->GetModel() : nullptr;
  engine::Renderer* r = model ? model->GetComponentInChildren<engine::MeshRenderer>(true) : nullptr;
  if (r) {
    // A second phase during the first keeps the case's own material to give back, not the ghost one.
    if (!(_ghostCount > 0 && _ghostRenderer.get() == r)) {
      _ghostRenderer = r;
      _ghostBaseMat = r->sharedMaterial();
    }
    if (ghostMat) r->SetSharedMaterial(ghostMat);
  }
  ++_ghostCount;
  _ghostRestores.push_back(InvokeCallback(time, [this] { RestoreGhost(); }));
}

void Player::RestoreGhost() {
  const int playerLayer = engine::LayerMask::NameToLayer("Player");
  const int obstacleLayer = engine::LayerMask::NameToLayer("Obstacle");
  if (playerLayer >= 0 && obstacleLayer >= 0) engine::Physics::IgnoreLayerCollision(playerLayer, obstacleLayer, false);
  if (_ghostRenderer) _ghostRenderer->SetSharedMaterial(_ghostBaseMat);
  if (_ghostCount > 0 && --_ghostCount == 0) {
    _ghostRenderer = nullptr;
    _ghostBaseMat = nullptr;
    _ghostRestores.clear();
  }
}

void Player::EndGhost() {
  for (const engine::RoutineHandle& h : _ghostRestores) StopRoutine(h);
  _ghostRestores.clear();
  _ghostCount = 1;
  RestoreGhost();
}

void Player::ResetCharacter() {
  // Each new map costs every app button on the phone one life; a gate's app lasts
  // one level, a bonus app three.
  if (appPos) {
    std::vector<BtApp*> buttons;
    appPos->gameObject()->GetComponentsInChildren(buttons, false);
    for (BtApp* b : buttons) {
      b->hp -= 1;
      if (b->hp <= 0) engine::Object::Destroy(b->gameObject());
    }
  }
  tweenPath.Kill();
  _steerFinger = NO_FINGER;
  // A phase cut short by a return home would leave obstacles passing through the phone
  // in every later run: a new map always starts solid.
  if (_ghostCount > 0) EndGhost();
  if (!character) {
    engine::Debug::LogError("[Player] no character to reset");
    canUseApps = true;
    isBoosted = false;
    appPhone.clear();
    return;
  }
  Character& c = *character;
  c.invincible = false;
  if (c.fxRainbowTrails) c.fxRainbowTrails->SetActive(false);
  if (c.col)
    if (engine::PhysicMaterial* m = c.col->sharedMaterial()) m->SetDynamicFriction(RESET_FRICTION);
  engine::Transform* t = c.transform();
  t->SetPosition(engine::Vec3::zero);
  if (c.rb) c.rb->SetPosition(engine::Vec3::zero);
  c.destination = engine::Vec3::zero;
  c.trackedVelocity = engine::Vec3::zero;
  c.lastPos = engine::Vec3::zero;
  t->SetLocalEulerAngles(engine::Vec3::zero);
  c.Freeze = false;
  if (c.col) c.col->SetRadius(RESET_RADIUS);
  if (c.animator) c.animator->SetEnabled(true);
  if (c.rb) {
    c.rb->SetVelocity(engine::Vec3::zero);
    c.rb->SetAngularVelocity(engine::Vec3::zero);
    c.rb->SetFreezeRotation(true);
  }
  if (t->childCount() > 0) t->GetChild(0)->SetLocalScale(engine::Vec3::one);
  c.NormalSpeed();
  if (screenSettings) screenSettings->SetActive(false);
  if (screenWhatsPhone) screenWhatsPhone->SetActive(false);
  if (batteryScreen) batteryScreen->SetActive(false);
  if (c.animator) {
    c.animator->Rebind();
    c.animator->Update(0.0f);
  }
  canUseApps = true;
  // The old map's pads go without telling the phone it left them; the first pad of the new
  // map must still kick.
  isBoosted = false;
  appPhone.clear();
}

}  // namespace Tovrin
