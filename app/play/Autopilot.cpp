#include "app/play/Autopilot.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/apps/BtApp.h"
#include "game/apps/Gate.h"
#include "game/flow/Game.h"
#include "game/player/Cam.h"
#include "game/player/CameraFollow.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/world/Map.h"
#include "game/world/Obstacles.h"

namespace phonerun_play {

const std::vector<AppUse>& AppUses() {
  // Ranges are metres ahead of the phone, chosen so the app acts before the phone
  // reaches the obstacle: a fire ball flies far, lightning strikes near, a jump
  // leaves the ground a few metres before a wall.
  static const std::vector<AppUse> uses = {
      {"BtFire", AppTap::InLane, 12.0f, 40.0f},
      {"BtElec", AppTap::InLane, 4.0f, 22.0f},
      {"BtDiscord", AppTap::AnyLane, 8.0f, 40.0f},
      {"BtCallPresident", AppTap::InLane, 10.0f, 40.0f},
      {"BtPhoto", AppTap::Moving, 5.0f, 25.0f},
      {"BtTime", AppTap::Moving, 5.0f, 25.0f},
      // At the running speed (31.25 m/s) a jump's feet are above a 1 m hurdle from
      // 0.22 to 0.87 s after the tap, 7 to 27 m on; the wifi's hops keep it above 1 m
      // from 0.85 to 2.5 s, 27 to 78 m on. Each is tapped as early as still clears
      // the hurdles (the jump 20 to 24 m before one, the wifi 36 to 40 m before the
      // first of three 16 m apart), so that a hand a little late still clears them.
      // The plane stops, climbs above 3 m and glides 9 m on above a block before it
      // lands.
      {"BtJump", AppTap::Hurdle, 20.0f, 24.0f, 1.05f, 8.5f, 26.0f},
      {"BtWifi", AppTap::Hurdle, 36.0f, 40.0f, 1.05f, 28.5f, 76.0f},
      {"BtPlane", AppTap::Crowded, 2.0f, 16.0f, 1.45f, 0.5f, 8.5f, true},
      // Leaps and dashes invincible for 3 s, or dashes invincible for 2.75 s, or
      // passes through as a ghost for 3 s: each into a crowded stretch, tapped before
      // the driver would have steered round it; the obstacles the phone breaks or
      // passes through before the end are driven through.
      // The music's phone hangs in the air for the first 1.5 s and dashes only about 12 m
      // of it: as if it stood still for 1.1 s of its 3 s.
      {"BtMusic", AppTap::Crowded, 2.0f, 55.0f, 0, 0, 0, false, 3.0f, false, 1.1f},
      {"BtShootingStar", AppTap::Crowded, 2.0f, 55.0f, 0, 0, 0, false, 2.75f, false, 0, 400.0f},
      {"BtSnap", AppTap::Crowded, 2.0f, 55.0f, 0, 0, 0, false, 3.0f, true},
      // A burst only on a clear stretch as long as the burst's run (1.5 s at three
      // times the running speed is 140 m): at its speed nothing in the lane could be
      // dodged.
      {"BtSpeed", AppTap::ClearAhead, 0.0f, 150.0f},
      {"BtGPS", AppTap::Soon, 0.0f, 0.0f},
      {"BtLandscape", AppTap::Soon, 0.0f, 0.0f},
      {"BtShape", AppTap::Never, 0.0f, 0.0f},
      {"BtSettings", AppTap::Never, 0.0f, 0.0f},
      {"BtWhatsPhone", AppTap::Never, 0.0f, 0.0f},
  };
  return uses;
}

const AppUse* FindAppUse(const std::string& appClass) {
  for (const AppUse& u : AppUses())
    if (appClass == u.app) return &u;
  return nullptr;
}

namespace {

// Metres of road either side of an obstacle over which the phone is passing it.
constexpr float PHONE_DEPTH = 0.4f;

uint32_t Mask(const char* layer) {
  const int l = engine::LayerMask::NameToLayer(layer);
  return l >= 0 ? (1u << l) : 0u;
}

// A button a thumb can tap now: not cooling down, grown in.
bool Ready(const Tovrin::BtApp& b) {
  return b.bAction && b.bAction->interactable() && b.transform()->localScale().x >= 0.99f;
}

Tovrin::Map* LiveMap() {
  auto g = Tovrin::TRBehaviour::game();
  return g ? g->map.get() : nullptr;
}

// The world-space box of an obstacle's solid colliders; false when it has none.
bool SolidBounds(engine::GameObject* o, std::vector<engine::BoxCollider*>& cols, engine::Vector3& lo, engine::Vector3& hi) {
  cols.clear();
  o->GetComponentsInChildren(cols, false);
  bool any = false;
  lo = engine::Vector3(1e9f);
  hi = engine::Vector3(-1e9f);
  for (engine::BoxCollider* col : cols) {
    if (col->isTrigger() || !col->enabled()) continue;
    const engine::Matrix4x4& m = col->transform()->localToWorldMatrix();
    for (int k = 0; k < 8; ++k) {
      const engine::Vector3 corner = col->center() + col->size() * 0.5f *
          engine::Vector3(k & 1 ? 1.0f : -1.0f, k & 2 ? 1.0f : -1.0f, k & 4 ? 1.0f : -1.0f);
      const engine::Vector3 w = engine::Vector3(m * engine::Vector4(corner, 1.0f));
      lo = glm::min(lo, w);
      hi = glm::max(hi, w);
    }
    any = true;
  }
  return any;
}

}  // namespace

void Autopilot::Plan() {
  Tovrin::Player* p = Tovrin::TRBehaviour::player().get();
  if (!p || !p->character) return;
  const engine::Vector3 pos = p->character->transform()->position();
  const float now = engine::Time::time();
  // Measured over a tenth of a second: frames outnumber physics steps, so from one
  // frame to the next the phone sometimes does not move at all.
  if (_lastTime < 0 || now < _lastTime) {
    _lastZ = pos.z;
    _lastTime = now;
  } else if (now - _lastTime >= SPEED_WINDOW) {
    _speed = std::max(0.0f, (pos.z - _lastZ) / (now - _lastTime));
    _lastZ = pos.z;
    _lastTime = now;
  }
  _runningSpeed = p->character->speedBase;
  // Held up by something while the phone is meant to be running: less than a metre
  // on in STUCK_AFTER seconds (a phone bouncing off an obstacle jitters to and fro).
  if (pos.z > _progressZ + 1.0f || p->character->runSpeed <= 1.0f || _progressAt < 0) {
    _progressZ = pos.z;
    _progressAt = now;
  }
  _stuck = now - _progressAt > STUCK_AFTER;
  if (_frame++ % 3 == 0) {
    const Tovrin::Gate* g = tapApps ? WantedGate(pos) : nullptr;
    _target = g ? g->transform()->position().x : Choose(pos);
  }
  _pressPlanned = false;
  _readyJump = nullptr;
  if (!tapApps || !p->appPos) return;
  _buttons.clear();
  p->appPos->gameObject()->GetComponentsInChildren(_buttons, false);
  for (Tovrin::BtApp* b : _buttons) {
    if (!Ready(*b)) continue;
    const AppUse* use = FindAppUse(b->GetType().name);
    if (use && use->when == AppTap::Hurdle && !_readyJump) _readyJump = use;
  }
  if (_thumbDown) return;
  auto c = Tovrin::TRBehaviour::cam();
  if (!c || !c->trCamera) return;
  for (Tovrin::BtApp* b : _buttons) {
    if (!Ready(*b)) continue;
    const std::string& name = b->GetType().name;
    const AppUse* use = FindAppUse(name);
    if (!use || !ObstacleAhead(*use, pos)) continue;
    // Invincibility is one switch that the first app to end turns off: a second one
    // tapped while the first runs would add nothing, so it waits for a later crowd.
    if (use->protect > 0 && !use->ghost && now < _protectedUntil && !_ghostProtect) continue;
    auto* rt = b->GetComponent<engine::RectTransform>();
    if (!rt) continue;
    engine::Vector3 k[4];
    rt->GetWorldCorners(k);
    const engine::Vector3 s = c->trCamera->WorldToScreenPoint((k[0] + k[2]) * 0.5f);
    _pressAt = engine::Vector2(s.x, s.y);
    _pressApp = &name;
    _pressPlanned = true;
    if (_taps[name]++ == 0) _appsUsed.push_back(name);
    // The click lands as the thumb lifts, a frame from now.
    const float acts = now + engine::Time::deltaTime();
    _beforePress = {_jump, _jumpFrom, _jumpTo, _protectedUntil, _stillUntil, _ghostProtect};
    if (use->overTo > 0) {
      const float base = p->character->speedBase > 0 ? p->character->speedBase : 1.0f;
      const float scale = use->ownPush ? 1.0f : p->character->runSpeed / base;
      const float from = pos.z + _speed * engine::Time::deltaTime();
      _jump = use;
      _jumpFrom = from + use->overFrom * scale;
      _jumpTo = from + use->overTo * scale;
      if (_readyJump == use) _readyJump = nullptr;
    }
    if (use->protect > 0 && acts + use->protect > _protectedUntil) {
      _protectedUntil = acts + use->protect;
      _stillUntil = acts + use->still;
      _ghostProtect = use->ghost;
    }
    break;
  }
}

void Autopilot::MoveTo(float x) {
  if (_thumbDown) {
    Send(SDL_FINGERUP, THUMB, _thumbAt);
    _thumbDown = false;
  }
  Tovrin::Player* p = Tovrin::TRBehaviour::player().get();
  if (!p || !p->character) return;
  Touch(x, p->character->transform()->position(), p);
  if (_pressPlanned) {
    Press(_pressAt);
    _pressPlanned = false;
  }
}

void Autopilot::Press(engine::Vector2 screen) {
  if (_thumbDown) Send(SDL_FINGERUP, THUMB, _thumbAt);
  Send(SDL_FINGERDOWN, THUMB, screen);
  _thumbAt = screen;
  _thumbDown = true;
}

void Autopilot::Touch(float worldX, const engine::Vector3& pos, Tovrin::Player* p) {
  auto c = Tovrin::TRBehaviour::cam();
  if (!c || !c->trCamera) return;
  // Where a phone at worldX will be on the screen once the rig has followed it there:
  // the finger is put where the phone is to come to rest.
  const float shift = c->cameraFollow ? c->transform()->position().x - c->cameraFollow->RigXFor(worldX) : 0.0f;
  const engine::Vector3 s = c->trCamera->WorldToScreenPoint(engine::Vector3(worldX + shift, p->basePos.y, pos.z));
  if (!_down) {
    const engine::Vector3 here = c->trCamera->WorldToScreenPoint(engine::Vector3(pos.x, p->basePos.y, pos.z));
    Send(SDL_FINGERDOWN, FINGER, engine::Vector2(here.x, here.y));
    _down = true;
  }
  Send(SDL_FINGERMOTION, FINGER, engine::Vector2(s.x, s.y));
}

void Autopilot::Lift() {
  if (_thumbDown) Send(SDL_FINGERUP, THUMB, _thumbAt);
  _thumbDown = false;
  if (_down) Send(SDL_FINGERUP, FINGER, engine::Vector2(0, 0));
  _down = false;
}

void Autopilot::Withdraw() {
  if (_thumbDown) {
    const engine::Vector2 off(-100.0f, -100.0f);
    Send(SDL_FINGERMOTION, THUMB, off);
    _thumbAt = off;
  }
  Lift();
}

float Autopilot::Choose(const engine::Vector3& pos) const {
  const std::vector<Blocker>& road = Blockers(pos);
  // The lanes the phone slides through on its way to a target lie at the same x for
  // every target on one side (pos.x plus whole steps), so each is weighed once.
  const float pace = Pace();
  for (int side = 0; side < 2; ++side) {
    const float dir = side == 0 ? step : -step;
    const float edge = side == 0 ? 3.2f + 1e-3f + step : -3.2f - 1e-3f - step;  // past the last target
    std::vector<float>& lanes = _between[side];
    lanes.clear();
    for (float between = pos.x + dir; (edge - between) * dir > 0 && lanes.size() < 1024; between += dir)
      lanes.push_back(ClearOf(road, between, pos));
  }
  // Every target is scored first; the road under them is asked for (two rays each)
  // best first, so usually one target is looked under instead of all of them. The
  // first of equal scores wins, as it would in order.
  _candidates.clear();
  for (float x = -3.2f; x <= 3.2f + 1e-3f; x += step) {
    float clear = ClearOf(road, x, pos);
    // The phone slides there through the lanes in between, each a little further on
    // (about SLIDE_AHEAD metres of road per metre sideways): a lane whose obstacle
    // starts about where the phone would cross it blocks the way (no cutting across
    // in front of a block).
    const int side = x > pos.x ? 0 : 1;
    const float dir = side == 0 ? step : -step;
    size_t k = 0;
    for (float between = pos.x + dir; (x - between) * dir > 0; between += dir, ++k) {
      // A faster phone runs further while it slides; one pinned against an obstacle
      // (not moving on) slides along it freely.
      const float crossAt = SLIDE_AHEAD * pace * std::fabs(between - pos.x);
      const float lane = k < _between[side].size() ? _between[side][k] : ClearOf(road, between, pos);
      if (!_stuck && lane < crossAt + 1.5f) {
        clear = 0;
        break;
      }
    }
    _candidates.push_back({x, clear - 0.35f * std::fabs(x - pos.x) - 0.15f * std::fabs(x)});
  }
  for (;;) {
    Candidate* best = nullptr;
    for (Candidate& c : _candidates)
      if (c.score > -1e9f && (!best || c.score > best->score)) best = &c;
    if (!best) return pos.x;
    if (Walkable(best->x, pos.z)) return best->x;
    best->score = -1e9f;  // no road there: the next best
  }
}

// Solid road (not water) under x a little ahead and further on, with a margin either
// side: a hand that rests a little off still keeps the phone on a bridge.
bool Autopilot::Walkable(float x, float z) const {
  for (float dz : {2.0f, 10.0f})
    for (float dx : {-EDGE_MARGIN, EDGE_MARGIN}) {
      engine::RaycastHit hit;
      if (!engine::Physics::Raycast(engine::Vector3(x + dx, 3.0f, z + dz), engine::Vec3::down, hit, 6.0f, Mask("Ground"),
                                    engine::QueryTriggerInteraction::Ignore))
        return false;
    }
  return true;
}

const std::vector<Autopilot::Blocker>& Autopilot::Blockers(const engine::Vector3& pos) const {
  Tovrin::Map* map = LiveMap();
  const uint64_t frame = engine::Time::frameCount();
  if (frame == _blockersFrame && pos == _blockersPos && map == _blockersMap) return _blockers;
  _blockersFrame = frame;
  _blockersPos = pos;
  _blockersMap = map;
  _blockers.clear();
  if (!map) return _blockers;
  // Every question looks at most a dash's horizon, a burst's clear stretch or a star's
  // dash ahead.
  const float behind = pos.z - 10.0f, ahead = pos.z + std::max(DASH_LOOK, Horizon() + 10.0f);
  for (const auto& ref : map->obstacles) {
    engine::GameObject* o = ref.get();
    if (!o || !o->activeInHierarchy()) continue;
    Blocker b;
    b.object = o;
    b.at = o->transform()->position();
    if (b.at.z < behind || b.at.z > ahead) continue;
    b.solid = SolidBounds(o, _cols, b.lo, b.hi);
    b.moving = o->GetComponentInChildren<engine::Animator>() != nullptr;
    b.obstacle = o->GetComponent<Tovrin::Obstacles>();
    // An obstacle the upgraded time stop shrank grows back when the stop ends: it is
    // weighed at its own size.
    if (b.obstacle && b.solid) {
      const engine::Vector3 now = o->transform()->lossyScale(), own = b.obstacle->previousSIze;
      for (int k = 0; k < 3; ++k)
        if (now[k] > 1e-4f && own[k] > now[k] * 1.01f) {
          const float grow = own[k] / now[k];
          b.lo[k] = b.at[k] + (b.lo[k] - b.at[k]) * grow;
          b.hi[k] = b.at[k] + (b.hi[k] - b.at[k]) * grow;
        }
    }
    _blockers.push_back(b);
  }
  return _blockers;
}

// How far the way ahead of a phone at x stays free of obstacles, up to lookAhead (or
// further while the phone dashes: as many seconds ahead as lookAhead is at a run).
// A moving obstacle (one with an animator) counts as filling its whole sweep
// around its place on the road.
float Autopilot::Clear(float x, const engine::Vector3& pos) const { return ClearOf(Blockers(pos), x, pos); }

float Autopilot::ClearOf(const std::vector<Blocker>& road, float x, const engine::Vector3& pos) const {
  const float horizon = Horizon();
  float nearest = horizon;
  for (const Blocker& b : road) {
    if (b.at.z < pos.z - 3.0f || b.at.z > pos.z + horizon + 3.0f) continue;
    if (!b.solid || b.hi.z < pos.z - 0.5f) continue;
    float left, right;
    Reach(b, left, right);
    if (x + halfWidth > left && x - halfWidth < right && !Passable(b, pos))
      nearest = std::min(nearest, std::max(0.0f, b.lo.z - pos.z));
  }
  return nearest;
}

// Under the jump in the air: low enough, and wholly in the stretch the jump is above.
bool Autopilot::UnderJump(const engine::Vector3& lo, const engine::Vector3& hi) const {
  return _jump && hi.y <= _jump->clears && lo.z - PHONE_DEPTH >= _jumpFrom && hi.z + PHONE_DEPTH <= _jumpTo;
}

bool Autopilot::Passable(const Blocker& b, const engine::Vector3& pos) const {
  const engine::Vector3& lo = b.lo;
  const engine::Vector3& hi = b.hi;
  if (UnderJump(lo, hi)) return true;
  // Passed before the protection ends, at the speed measured now or the running speed
  // it picks up again (the music app's leap hangs still before it dashes).
  const float now = engine::Time::time();
  const float speed = std::max(_speed, _runningSpeed);
  if (speed > 0.1f && std::max(now, _stillUntil) + (hi.z + PHONE_DEPTH - pos.z) / speed < _protectedUntil - PROTECT_MARGIN) {
    if (_ghostProtect) return true;
    if (b.obstacle && b.obstacle->isDestructible) return true;
  }
  // A ready jump is tapped when the obstacle comes within its range.
  return _readyJump && hi.y <= _readyJump->clears && lo.z - pos.z >= _readyJump->nearZ;
}

bool Autopilot::HurdleAhead(const AppUse& use, const engine::Vector3& pos) const {
  for (const Blocker& b : Blockers(pos)) {
    if (!b.solid || b.hi.y > use.clears) continue;
    const float dz = b.lo.z - pos.z;
    if (dz <= use.nearZ || dz >= use.farZ) continue;
    if (pos.x + halfWidth <= b.lo.x || pos.x - halfWidth >= b.hi.x) continue;
    if (UnderJump(b.lo, b.hi)) continue;  // already under the jump in the air
    return true;
  }
  return false;
}

bool Autopilot::ObstacleAhead(const AppUse& use, const engine::Vector3& pos) const {
  switch (use.when) {
    case AppTap::Never: return false;
    case AppTap::Soon: return true;
    case AppTap::Hurdle: return HurdleAhead(use, pos);
    default: break;
  }
  if (use.unbreakableClear > 0 && UnbreakableAhead(use, pos)) return false;
  bool inLane = false;
  int crowd = 0;
  // A burst goes straight on too fast to steer round anything: its lane is the road
  // between where the phone is and where it is sliding to, and whatever reaches into
  // it (a wall's whole width, a mover's whole sweep) is in the way.
  const float laneFrom = std::min(pos.x, _target) - LANE_HALF, laneTo = std::max(pos.x, _target) + LANE_HALF;
  for (const Blocker& b : Blockers(pos)) {
    const float dz = b.at.z - pos.z;
    const bool lane = std::fabs(b.at.x - pos.x) < LANE_HALF;
    if (use.when == AppTap::ClearAhead) {
      float left, right;
      Reach(b, left, right);
      if (b.hi.z > pos.z - 1.0f && b.lo.z - pos.z < use.farZ && right > laneFrom && left < laneTo) inLane = true;
      continue;
    }
    if (dz <= use.nearZ || dz >= use.farZ) continue;
    // No shot or trick is spent on an obstacle a jump or a dash already gets past.
    if (b.solid && Passable(b, pos)) continue;
    switch (use.when) {
      case AppTap::InLane:
        if (lane) return true;
        break;
      case AppTap::AnyLane: return true;
      case AppTap::Crowded:
        if (++crowd >= CROWD) return true;
        break;
      case AppTap::Moving:
        if (b.moving) return true;
        break;
      default: break;
    }
  }
  return use.when == AppTap::ClearAhead && !inLane;
}

void Autopilot::Reach(const Blocker& b, float& left, float& right) {
  left = b.lo.x;
  right = b.hi.x;
  if (b.moving) {
    const float half = std::max({std::fabs(b.lo.x - b.at.x), std::fabs(b.hi.x - b.at.x), MOVING_REACH});
    left = b.at.x - half;
    right = b.at.x + half;
  }
  if (!b.solid) left = right = b.at.x;
}

bool Autopilot::UnbreakableAhead(const AppUse& use, const engine::Vector3& pos) const {
  const float laneFrom = std::min(pos.x, _target) - LANE_HALF, laneTo = std::max(pos.x, _target) + LANE_HALF;
  for (const Blocker& b : Blockers(pos)) {
    if (!b.solid || (b.obstacle && b.obstacle->isDestructible)) continue;
    float left, right;
    Reach(b, left, right);
    if (b.hi.z > pos.z && b.lo.z - pos.z < use.unbreakableClear && right > laneFrom && left < laneTo) return true;
  }
  return false;
}

float Autopilot::Pace() const {
  return _runningSpeed > 0.1f ? std::max(1.0f, _speed / _runningSpeed) : 1.0f;
}

float Autopilot::Horizon() const { return lookAhead * Pace(); }

// Past a gate the phone must still be able to slide out of the gate's lane before
// whatever stands in it further on.
bool Autopilot::RoomPast(const engine::Vector3& gate, const engine::Vector3& pos) const {
  const float room = Clear(gate.x, pos) - (gate.z - pos.z);
  if (room >= Horizon() - (gate.z - pos.z) - 1e-3f) return true;
  float slide = 1e9f;
  for (float x = -3.2f; x <= 3.2f + 1e-3f; x += step)
    if (Clear(x, pos) > gate.z - pos.z + room + 2.0f) slide = std::min(slide, std::fabs(x - gate.x));
  // The slide starts only once the gate is passed, from no sideways speed.
  return SLIDE_AHEAD * slide + 4.0f <= room;
}

bool Autopilot::Owns(const Tovrin::BtApp& app) const {
  Tovrin::Player* p = Tovrin::TRBehaviour::player().get();
  if (!p || !p->appPos) return false;
  std::vector<Tovrin::BtApp*> mine;
  p->appPos->gameObject()->GetComponentsInChildren(mine, false);
  for (Tovrin::BtApp* b : mine)
    if (b->SameApp(app) || b->GetType().name == app.GetType().name) return true;
  return false;
}

// The nearest gate ahead that offers an app the autopilot can use and the phone does
// not have yet, with its way clear up to the gate.
const Tovrin::Gate* Autopilot::WantedGate(const engine::Vector3& pos) const {
  Tovrin::Map* map = LiveMap();
  // No gate is steered to during a dash: it comes up too fast to slide across to.
  if (!map || !map->gatesParent || Pace() > 1.5f) return nullptr;
  const Tovrin::Gate* best = nullptr;
  engine::Transform* gates = map->gatesParent.get();
  for (int i = 0; i < gates->childCount(); ++i) {
    const Tovrin::Gate* g = gates->GetChild(i)->gameObject()->GetComponent<Tovrin::Gate>();
    if (!g || g->gameObject()->isDestroyed() || !g->gameObject()->activeInHierarchy() || !g->app) continue;
    const engine::Vector3 at = g->transform()->position();
    const float dz = at.z - pos.z;
    if (dz <= 1.0f || dz >= GATE_RANGE) continue;
    const std::string& app = g->app->GetType().name;
    const bool preferred = std::find(prefer.begin(), prefer.end(), app) != prefer.end();
    if (best) {
      const float bestZ = best->transform()->position().z;
      const bool bestPreferred = std::find(prefer.begin(), prefer.end(), best->app->GetType().name) != prefer.end();
      if (bestPreferred && !preferred) continue;
      if (bestPreferred == preferred && at.z >= bestZ) continue;
    }
    const AppUse* use = FindAppUse(app);
    if (!use || use->when == AppTap::Never || Owns(*g->app)) continue;
    // The way across to the gate must be clear too, not only the gate's own lane.
    bool clear = true;
    const float from = std::min(pos.x, at.x), to = std::max(pos.x, at.x);
    for (float x = from; clear && x <= to + 1e-3f; x += 0.25f) clear = Clear(x, pos) >= dz + 1.0f;
    if (!clear || Clear(at.x, pos) < dz + 1.0f || !RoomPast(at, pos)) continue;
    best = g;
  }
  return best;
}

void Autopilot::Send(uint32_t type, int finger, engine::Vector2 at) {
  engine::Input& in = engine::Input::Get();
  if (!windowEvents) {
    if (type == SDL_FINGERDOWN) in.PushDown(finger, at);
    else if (type == SDL_FINGERMOTION) in.PushMove(finger, at);
    else in.PushUp(finger, at);
    return;
  }
  SDL_Event e;
  engine::Input::MakeFingerEvent(e, type, finger, at);
  in.HandleSDLEvent(e);
}

}  // namespace phonerun_play
