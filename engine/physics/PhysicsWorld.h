// PhysicsWorld: the per-engine simulation behind every Rigidbody and Collider, a
// thin layer over Bullet. Each fixed step it brings Bullet in step with transforms
// moved by code, tweens or animation, steps once, writes dynamic bodies back to their
// transforms (Phase::Physics), then works out trigger enter/stay/exit and collision
// enter and delivers them to the behaviours on both objects (Phase::PhysicsEvents).
// Game code reaches it through Physics, Rigidbody and the colliders.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Engine.h"

namespace engine {

struct PhysicsWorldImpl;

class PhysicsWorld final : public Service, public System {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;

  // The world of the current engine (made on first use); null without an engine.
  static PhysicsWorld* Current();

  void Run(Phase phase) override;

  // Counters for tests and benchmarks.
  uint64_t stepCount() const;
  int colliderCount() const;
  int bodyCount() const;

  PhysicsWorldImpl& impl() { return *_impl; }

 private:
  Engine& _engine;
  std::unique_ptr<PhysicsWorldImpl> _impl;
};

}  // namespace engine
