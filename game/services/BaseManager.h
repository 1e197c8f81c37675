// BaseManager: the base of every service manager of the hub. Managers reach the
// hub through the static TRMANAGER; the teardown hook is skipped while the
// application quits.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace Tovrin::Vantro {

class TRManager;

class BaseManager : public engine::MonoBehaviour {
  PR_OBJECT_INLINE(BaseManager, engine::MonoBehaviour)

  static inline engine::Ref<TRManager> TRMANAGER;
  // Cross-promotion view (not part of this game).
  static inline engine::Ref<engine::GameObject> CROSSPROMO;

  bool isQuitting = false;

 protected:
  void OnApplicationQuit() override { isQuitting = true; }
  void OnDestroy() override;
  virtual void OnTeardownNotQuitting() {}
};

}  // namespace Tovrin::Vantro
