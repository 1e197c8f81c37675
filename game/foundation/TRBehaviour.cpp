#include "game/foundation/TRBehaviour.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "game/services/TRManager.h"

namespace Tovrin {

void TRBehaviour::Awake() {
  // The hub is made before the first scene, so every later behaviour finds it here.
  if (!TRMANAGER) TRMANAGER = Vantro::TRManager::instance;
}

void TRBehaviour::OnApplicationQuit() { isQuitting = true; }

void TRBehaviour::OnDestroy() {
  // Behaviours that were inactive at shutdown never heard the quit; the engine knows.
  const engine::Engine* e = engine::Engine::Find();
  if (isQuitting || (e && e->isQuitting())) return;
  OnTeardownNotQuitting();
}

void TRBehaviour::EngineDisable() {
  engine::MonoBehaviour::EngineDisable();
  StopAllRoutines();
}

engine::RoutineHandle TRBehaviour::InvokeCallback(float delay, std::function<void()> action, bool unscaled) {
  if (!action) {
    // A missing action would only fail later, far from its caller.
    engine::Debug::LogError("[TRBehaviour] InvokeCallback without an action on " + gameObject()->name);
    return {};
  }
  return StartRoutine(delay, std::move(action), unscaled);
}

float TRBehaviour::ScreenScaleW() {
  return static_cast<float>(engine::Screen::width()) / REFERENCE_WIDTH;
}

float TRBehaviour::ScreenScaleH() {
  return static_cast<float>(engine::Screen::height()) / REFERENCE_HEIGHT;
}

}  // namespace Tovrin
