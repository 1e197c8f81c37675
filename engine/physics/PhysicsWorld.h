// PhysicsWorld: the per-engine simulation behind every Rigidbody and Collider, a
// thin layer over Bullet. Each fixed step it brings Bullet in step with transforms
// moved by code, tweens or animation (it watches the transforms of its colliders and
// bodies, so only moved ones cost anything), steps once, writes dynamic bodies back to
// their transforms (Phase::Physics), then works out trigger enter/stay/exit and
// collision enter and delivers them (Phase::PhysicsEvents) to every behaviour on the
// collider's object and on its rigid body's object, switched-off behaviours included
// (a gate that disables itself after its first hit still hears the phone leave, so
// its state cannot stick). Stay starts on the step after the enter. Objects already destroyed this frame hear nothing more.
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

  // The running engine's physics world, made on first use; Find() never makes one and is
  // null without an engine or before first use.
  static PhysicsWorld& Get();
  static PhysicsWorld* Find();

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
