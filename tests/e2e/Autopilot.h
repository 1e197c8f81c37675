// A simple driver for whole runs: it looks down the road from the phone, picks the
// x whose way ahead stays clear the longest (and that has road under it), and drags
// a finger there through the real touch input and pan gesture. Used by the level
// tests, the run benchmark and the steady-frame allocation guard.
#pragma once
#include <SDL2/SDL.h>

#include <cmath>
#include <vector>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/player/Cam.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/flow/Game.h"
#include "game/world/Map.h"

namespace phonerun_test {

class Autopilot {
 public:
  static constexpr int FINGER = 3;
  float lookAhead = 34.0f;
  float step = 0.1f;
  float halfWidth = 0.65f;  // the phone's capsule and a margin
  static constexpr float MOVING_REACH = 1.9f;

  // The world x the finger is dragging the phone to.
  float target() const { return _target; }

  // The finger's moves arrive as the window's touch events (SDL finger events, in
  // the window's 0..1 coordinates) instead of straight into the input queue.
  bool windowEvents = false;

  // Decides and moves the finger; call once per frame during a run.
  void Drive() {
    Plan();
    Move();
  }
  // The driver's thinking: where the phone should go (decided every third frame).
  void Plan() {
    Tovrin::Player* p = Tovrin::TRBehaviour::player().get();
    if (!p || !p->character) return;
    if (_frame++ % 3 == 0) _target = Choose(p->character->transform()->position());
  }
  // Drags the finger toward the planned x.
  void Move() {
    Tovrin::Player* p = Tovrin::TRBehaviour::player().get();
    if (!p || !p->character) return;
    Touch(_target, p->character->transform()->position(), p);
  }

  // Drags the finger to the screen point above world x on the phone's row.
  void Touch(float worldX, const engine::Vector3& pos, Tovrin::Player* p) {
    auto c = Tovrin::TRBehaviour::cam();
    if (!c || !c->trCamera) return;
    const engine::Vector3 s = c->trCamera->WorldToScreenPoint(engine::Vector3(worldX, p->basePos.y, pos.z));
    if (!_down) {
      const engine::Vector3 here = c->trCamera->WorldToScreenPoint(engine::Vector3(pos.x, p->basePos.y, pos.z));
      Send(SDL_FINGERDOWN, engine::Vector2(here.x, here.y));
      _down = true;
    }
    Send(SDL_FINGERMOTION, engine::Vector2(s.x, s.y));
  }

  void Lift() {
    if (_down) Send(SDL_FINGERUP, engine::Vector2(0, 0));
    _down = false;
  }

  float Choose(const engine::Vector3& pos) const {
    float bestX = pos.x, bestScore = -1e9f;
    for (float x = -3.2f; x <= 3.2f + 1e-3f; x += step) {
      if (!Walkable(x, pos.z)) continue;
      const float clear = Clear(x, pos);
      const float score = clear - 0.35f * std::fabs(x - pos.x) - 0.15f * std::fabs(x);
      if (score > bestScore) {
        bestScore = score;
        bestX = x;
      }
    }
    return bestX;
  }

 private:
  static uint32_t Mask(const char* layer) {
    const int l = engine::LayerMask::NameToLayer(layer);
    return l >= 0 ? (1u << l) : 0u;
  }
  // Solid road (not water) under x a little ahead and further on.
  bool Walkable(float x, float z) const {
    for (float dz : {2.0f, 10.0f}) {
      engine::RaycastHit hit;
      if (!engine::Physics::Raycast(engine::Vector3(x, 3.0f, z + dz), engine::Vec3::down, hit, 6.0f, Mask("Ground"),
                                    engine::QueryTriggerInteraction::Ignore))
        return false;
    }
    return true;
  }

 public:
  // How far the way ahead of a phone at x stays free of obstacles, up to lookAhead.
  // A moving obstacle (one with an animator) counts as filling its whole sweep
  // around its place on the road.
  float Clear(float x, const engine::Vector3& pos) const {
    float nearest = lookAhead;
    Tovrin::Map* map = Tovrin::TRBehaviour::game() ? Tovrin::TRBehaviour::game()->map.get() : nullptr;
    if (!map) return nearest;
    std::vector<engine::BoxCollider*> cols;
    for (const auto& ref : map->obstacles) {
      engine::GameObject* o = ref.get();
      if (!o || !o->activeInHierarchy()) continue;
      const engine::Vector3 c = o->transform()->position();
      if (c.z < pos.z - 3.0f || c.z > pos.z + lookAhead + 3.0f) continue;
      cols.clear();
      o->GetComponentsInChildren(cols, false);
      bool any = false;
      engine::Vector3 lo(1e9f), hi(-1e9f);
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
      if (!any || hi.z < pos.z - 0.5f) continue;
      float left = lo.x, right = hi.x;
      if (o->GetComponentInChildren<engine::Animator>()) {
        const float half = std::max({std::fabs(lo.x - c.x), std::fabs(hi.x - c.x), MOVING_REACH});
        left = c.x - half;
        right = c.x + half;
      }
      if (x + halfWidth > left && x - halfWidth < right) nearest = std::min(nearest, std::max(0.0f, lo.z - pos.z));
    }
    return nearest;
  }

 private:
  void Send(uint32_t type, engine::Vector2 at) {
    engine::Input& in = engine::Input::Get();
    if (!windowEvents) {
      if (type == SDL_FINGERDOWN) in.PushDown(FINGER, at);
      else if (type == SDL_FINGERMOTION) in.PushMove(FINGER, at);
      else in.PushUp(FINGER, at);
      return;
    }
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = FINGER;
    e.tfinger.x = at.x / static_cast<float>(engine::Screen::width());
    e.tfinger.y = 1.0f - at.y / static_cast<float>(engine::Screen::height());
    e.tfinger.pressure = 1;
    in.HandleSDLEvent(e);
  }

  float _target = 0;
  int _frame = 0;
  bool _down = false;
};

}  // namespace phonerun_test
