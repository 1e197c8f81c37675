/*
 * Records a live run and feeds it back to the engine, with one hash to compare how the two ended.
 * The recorder hooks the input callbacks and adds a system to the engine, numbering what it sees
 * by frames since Attach; Finish then stores the frame count and the hash. The player walks the
 * same lists with three cursors, pushing the input that is due before it steps. Both sides count
 * frames from 0, so changing the numbering on one side alone would shift the touches.
 */
#include "app/play/Replay.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "engine/core/Core.h"
#include "game/apps/BtApp.h"
#include "game/flow/Game.h"
#include "game/foundation/DataManager.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/world/Map.h"

namespace phonerun_play {

namespace {

// FNV-1a, byte by byte: mixing the same values in another order gives another hash, and a length
// of 0 leaves it unchanged.
void Mix(uint64_t& h, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 0x100000001b3ull;
  }
}
// Hashes the object's raw bytes, so T must hold no padding and no pointers. Floats count bit for
// bit: 0.0 and -0.0 differ.
template <class T>
void Mix(uint64_t& h, const T& v) {
  Mix(h, &v, sizeof v);
}

}  // namespace

uint64_t GameStateHash() {
  uint64_t h = 0xcbf29ce484222325ull;
  auto g = Tovrin::TRBehaviour::game();
  const int state = g ? static_cast<int>(g->state()) : -1;
  Mix(h, state);
  auto data = Tovrin::TRBehaviour::dataManager();
  const int level = data ? data->GetLevel() : 0;
  Mix(h, level);
  const float t = engine::Time::time();
  Mix(h, t);
  if (auto p = Tovrin::TRBehaviour::player(); p && p->character) {
    const engine::Vector3 at = p->character->transform()->position();
    Mix(h, at.x);
    Mix(h, at.y);
    Mix(h, at.z);
    if (p->appPos) {
      std::vector<Tovrin::BtApp*> apps;
      p->appPos->gameObject()->GetComponentsInChildren(apps, false);
      for (Tovrin::BtApp* b : apps) {
        Mix(h, b->GetType().name.data(), b->GetType().name.size());
        Mix(h, b->isUpgraded);
      }
    }
  }
  if (Tovrin::Map* m = g ? g->map.get() : nullptr) {
    Mix(h, m->gameObject()->name.data(), m->gameObject()->name.size());
    for (const auto& o : m->obstacles) {
      // The flag is mixed in for missing or inactive obstacles too, so the hash depends on which
      // entries are gone, not just on how many.
      const bool alive = o && o->activeInHierarchy();
      Mix(h, alive);
      if (!alive) continue;
      const engine::Vector3 at = o->transform()->position();
      Mix(h, at.x);
      Mix(h, at.y);
      Mix(h, at.z);
    }
  }
  return h;
}


// Keeps each stepped frame's real step, once a frame.
class ReplayRecorder::FrameTap final : public engine::System {
 public:
  explicit FrameTap(ReplayRecorder& r) : _r(r) {}
  void Run(engine::Phase phase) override {
    if (phase != engine::Phase::Events || engine::Engine::Get().paused()) return;
    // With an origin of 100, the frame whose count is 101 becomes 101 - 100 - 1 = 0.
    const int frame = static_cast<int>(engine::Time::frameCount() - _r._origin - 1);
    const float dt = engine::Time::unscaledDeltaTime();
    auto& steps = _r._replay.steps;
    if (frame == 0) {
      _r._replay.width = engine::Screen::width();
      _r._replay.height = engine::Screen::height();
    }
    if (frame < 0 || frame >= Replay::MAX_FRAMES || steps.size() >= Replay::MAX_RECORDS / 2) return;
    // Stores a step when it differs from the last one: 1/60, 1/60, 1/30 s leaves two records, at
    // frames 0 and 2.
    if (steps.empty() || (steps.back().frame != frame && steps.back().dt != dt)) steps.push_back({frame, dt});
  }

 private:
  ReplayRecorder& _r;
};

ReplayRecorder::ReplayRecorder(uint64_t seed, int level) {
  _replay.seed = seed;
  _replay.level = level;
}

ReplayRecorder::~ReplayRecorder() { Detach(); }

void ReplayRecorder::Attach() {
  _origin = engine::Time::frameCount();
  _replay.width = engine::Screen::width();
  _replay.height = engine::Screen::height();
  _tap = new FrameTap(*this);
  engine::Engine::Get().AddSystem(engine::Phase::Events, _tap, -1000);
  engine::Input& in = engine::Input::Get();
  // A touch that arrives while the game is paused is applied in the next stepped frame.
  auto frameNow = [this] {
    const int f = static_cast<int>(engine::Time::frameCount() - _origin - 1);
    return engine::Engine::Get().paused() ? f + 1 : f;
  };
  // The callbacks hold this recorder's address, so it must stay in place until Detach clears them.
  // An event before the first stepped frame would get -1 and is filed under 0.
  in.onApply = [this, frameNow](const engine::PointerEvent& e) {
    if (_replay.touches.size() < Replay::MAX_RECORDS / 2) _replay.touches.push_back({std::max(0, frameNow()), e});
  };
  in.onBackButton = [this, frameNow] {
    if (_replay.backPresses.size() < 100000) _replay.backPresses.push_back(std::max(0, frameNow()));
  };
}

void ReplayRecorder::Detach() {
  if (!_tap) return;
  if (engine::Engine* e = engine::Engine::Find()) {
    // The tap leaves the engine before it is deleted, or the engine would keep a dangling pointer.
    e->RemoveSystem(_tap);
    if (engine::Input* in = engine::Input::Find()) {
      in->onApply = nullptr;
      in->onBackButton = nullptr;
    }
  }
  delete _tap;
  _tap = nullptr;
}

const Replay& ReplayRecorder::Finish() {
  // A count, not an index: 60 frames are numbered 0 to 59.
  _replay.frames = static_cast<int>(engine::Time::frameCount() - _origin);
  _replay.hash = GameStateHash();
  Detach();
  return _replay;
}

// Relies on each list being in frame order, since the cursors only move forward. Input goes in
// ahead of eng.Step so that it belongs to the frame about to run.
void ReplayPlayer::Step(engine::Engine& eng) {
  if (done()) return;
  engine::Input& in = engine::Input::Get();
  while (_back < _r.backPresses.size() && _r.backPresses[_back] <= _frame) {
    in.PushBackButton();
    ++_back;
  }
  while (_touch < _r.touches.size() && _r.touches[_touch].frame <= _frame) {
    const engine::PointerEvent& e = _r.touches[_touch++].event;
    switch (e.action) {
      case engine::PointerAction::Down: in.PushDown(e.fingerId, e.position, e.isMouse); break;
      case engine::PointerAction::Move: in.PushMove(e.fingerId, e.position, e.isMouse); break;
      case engine::PointerAction::Up: in.PushUp(e.fingerId, e.position, e.isMouse); break;
      case engine::PointerAction::Cancel: in.PushCancel(e.fingerId); break;
    }
  }
  while (_step + 1 < _r.steps.size() && _r.steps[_step + 1].frame <= _frame) ++_step;
  const float dt = _r.steps.empty() ? 1.0f / 60.0f : _r.steps[_step].dt;
  eng.Step(dt);
  ++_frame;
}

}  // namespace phonerun_play
