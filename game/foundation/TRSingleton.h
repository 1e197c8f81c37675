// TRSingleton<T>: a scene singleton. The first live T takes `Instance`; any later
// one removes its whole object as it is created. A destroyed instance counts as
// absent, so a new scene's object takes its place.
#pragma once
#include "engine/core/GameObject.h"
#include "game/foundation/TRBehaviour.h"

namespace Tovrin {

template <class T>
class TRSingleton : public TRBehaviour {
  PR_OBJECT_INLINE(TRSingleton, TRBehaviour)

  static T* Instance() { return _instance.get(); }
  static void ResetInstance() { _instance = nullptr; }

 protected:
  void Awake() override {
    TRBehaviour::Awake();
    if (_instance) {
      engine::Object::Destroy(gameObject());
      return;
    }
    _instance = static_cast<T*>(this);
  }
  // Whether this object lost to an earlier instance (subclasses stop their own set-up then).
  bool IsDuplicate() const { return _instance.get() != static_cast<const T*>(this); }

 private:
  static inline engine::Ref<T> _instance;
};

}  // namespace Tovrin
