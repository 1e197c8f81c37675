// TRBehaviour: the base of every game component. It holds the registry of the
// game's shared objects (filled by each owner when it is created, never cleared),
// skips the teardown hook while the application quits, starts delayed callbacks
// and gives the screen-scale factors against the 1248 x 2688 reference screen.
#pragma once
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace Tovrin {

class Game;
class DataManager;
class ResourcesManager;
class Player;
class Cam;
namespace Vantro {
class TRManager;
}

class TRBehaviour : public engine::MonoBehaviour {
  PR_OBJECT_INLINE(TRBehaviour, engine::MonoBehaviour)

  static constexpr float REFERENCE_WIDTH = 1248.0f;
  static constexpr float REFERENCE_HEIGHT = 2688.0f;

  // Set once the application has started to quit.
  bool isQuitting = false;

  // The shared objects. A destroyed owner still sits in its slot and tests false.
  static engine::Ref<Game> game() { return GAME; }
  static engine::Ref<DataManager> dataManager() { return DATAMANAGER; }
  static engine::Ref<ResourcesManager> resourcesManager() { return RESOURCESMANAGER; }
  static engine::Ref<Vantro::TRManager> trManager() { return TRMANAGER; }
  static engine::Ref<Player> player() { return PLAYER; }
  static engine::Ref<Cam> cam() { return CAM; }

  // Calls `action` once after `delay` seconds of game time (real time when
  // `unscaled`), never inside this call. Owned by this behaviour: stopping its
  // routines, disabling it (the component or its object) or destroying it cancels
  // the call.
  engine::RoutineHandle InvokeCallback(float delay, std::function<void()> action, bool unscaled = false);

  // Current screen size over the reference portrait screen.
  static float ScreenScaleW();
  static float ScreenScaleH();

 protected:
  void Awake() override;
  void OnApplicationQuit() override;
  void OnDestroy() override;
  // A behaviour switched off keeps no pending callback, as when its object is
  // deactivated; subclasses keep overriding OnDisable as usual.
  void EngineDisable() override;
  // Clean-up that touches other objects: skipped during shutdown, when they may be gone.
  virtual void OnTeardownNotQuitting() {}

  static void SetGame(engine::Ref<Game> g) { GAME = g; }
  static void SetDataManager(engine::Ref<DataManager> d) { DATAMANAGER = d; }
  static void SetResourcesManager(engine::Ref<ResourcesManager> r) { RESOURCESMANAGER = r; }
  static void SetPlayer(engine::Ref<Player> p) { PLAYER = p; }
  static void SetCam(engine::Ref<Cam> c) { CAM = c; }

 private:
  static inline engine::Ref<Game> GAME;
  static inline engine::Ref<DataManager> DATAMANAGER;
  static inline engine::Ref<ResourcesManager> RESOURCESMANAGER;
  static inline engine::Ref<Vantro::TRManager> TRMANAGER;
  static inline engine::Ref<Player> PLAYER;
  static inline engine::Ref<Cam> CAM;
};

}  // namespace Tovrin
