// The fixture every engine and game test starts from: a fresh Engine (fresh time,
// empty scenes), a store of its own in a temporary folder, a log capture, and
// helpers that step frames and build objects.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "engine/core/Core.h"
#include "ScratchPrefs.h"

namespace phonerun_test {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Random::InitState(1234);
    engine = std::make_unique<engine::Engine>();
  }
  void TearDown() override { engine.reset(); }

  // One frame of dt real seconds (default 1/60).
  void Step(float dt = 1.0f / 60.0f) { engine->Step(dt); }
  void StepFrames(int n, float dt = 1.0f / 60.0f) { engine->StepFrames(n, dt); }
  // Steps frames until `seconds` of real time have passed.
  void StepSeconds(float seconds, float dt = 1.0f / 60.0f) {
    const int n = static_cast<int>(seconds / dt + 0.5f);
    StepFrames(n, dt);
  }

  engine::GameObject* Make(std::string_view name = "GameObject", engine::Transform* parent = nullptr) {
    return engine::GameObject::Create(name, parent);
  }
  template <class T>
  T* MakeWith(std::string_view name = "GameObject", engine::Transform* parent = nullptr) {
    return Make(name, parent)->AddComponent<T>();
  }

  ScratchPrefs prefs;
  engine::LogCapture log;
  std::unique_ptr<engine::Engine> engine;
};

}  // namespace phonerun_test
