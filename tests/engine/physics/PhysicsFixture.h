// Shared scene builders for the physics tests: one fixed step per 0.02 s frame, and
// a behaviour that records every physics callback it hears.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/EngineFixture.h"

namespace phonerun_test {

class PhysicsRecorder : public engine::MonoBehaviour {
  PR_OBJECT(PhysicsRecorder, engine::MonoBehaviour)
 public:
  int enters = 0, stays = 0, exits = 0, collisions = 0;
  std::vector<std::string> log;  // "enter Other", "exit Other", "hit Other"
  engine::Collision lastCollision;
  std::string lastCollisionObject;

  void OnTriggerEnter(engine::Collider* other) override {
    ++enters;
    log.push_back("enter " + other->gameObject()->name);
  }
  void OnTriggerStay(engine::Collider*) override { ++stays; }
  void OnTriggerExit(engine::Collider* other) override {
    ++exits;
    log.push_back("exit " + other->gameObject()->name);
  }
  void OnCollisionEnter(const engine::Collision& c) override {
    ++collisions;
    lastCollision = c;
    lastCollisionObject = c.gameObject ? c.gameObject->name : "";
    log.push_back("hit " + c.collider->gameObject()->name);
  }
};

class PhysicsTest : public EngineTest {
 protected:
  static constexpr float DT = 0.02f;  // one fixed step per frame

  void StepPhysics(int steps) { StepFrames(steps, DT); }

  engine::BoxCollider* Box(const char* name, engine::Vector3 pos, engine::Vector3 size, int layer = 0) {
    engine::GameObject* go = Make(name);
    go->SetLayer(layer);
    go->transform()->SetPosition(pos);
    auto* c = go->AddComponent<engine::BoxCollider>();
    c->SetSize(size);
    return c;
  }
  engine::BoxCollider* Ground(int layer = 0) { return Box("Ground", {0, -0.5f, 0}, {40, 1, 40}, layer); }

  engine::BoxCollider* Trigger(const char* name, engine::Vector3 pos, engine::Vector3 size) {
    engine::BoxCollider* c = Box(name, pos, size);
    c->SetIsTrigger(true);
    c->gameObject()->AddComponent<PhysicsRecorder>();
    return c;
  }

  // A sphere body of radius r; no gravity unless asked, so tests can drive it straight.
  engine::Rigidbody* Ball(const char* name, engine::Vector3 pos, float r = 0.25f, bool gravity = false, int layer = 0) {
    engine::GameObject* go = Make(name);
    go->SetLayer(layer);
    go->transform()->SetPosition(pos);
    go->AddComponent<engine::SphereCollider>()->SetRadius(r);
    auto* rb = go->AddComponent<engine::Rigidbody>();
    rb->SetUseGravity(gravity);
    return rb;
  }

  // A capsule body standing on its feet at `feet` (the phone's shape: radius 0.2, 1.5
  // tall along `axis`), gravity on, its frame on a child like the phone's.
  engine::Rigidbody* Capsule(const char* name, engine::Vector3 feet, int axis = 1, bool freezeRotation = true) {
    engine::GameObject* go = Make(name);
    go->transform()->SetPosition(feet);
    engine::GameObject* shape = Make("Shape", go->transform());
    auto* c = shape->AddComponent<engine::CapsuleCollider>();
    c->SetDirection(axis);
    c->SetCenter({0, axis == 1 ? 0.75f : 0.2f, 0});
    c->SetRadius(0.2f);
    c->SetHeight(1.5f);
    auto* rb = go->AddComponent<engine::Rigidbody>();
    rb->SetMass(1);
    rb->SetFreezeRotation(freezeRotation);
    return rb;
  }

  static PhysicsRecorder* Rec(engine::Component* c) { return c->GetComponent<PhysicsRecorder>(); }
  static PhysicsRecorder* AddRec(engine::Component* c) { return c->gameObject()->AddComponent<PhysicsRecorder>(); }
};

}  // namespace phonerun_test
