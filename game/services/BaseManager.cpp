/*
 * Calls the teardown hook on destruction unless this object's own flag or the engine already
 * reports quitting.
 */
#include "game/services/BaseManager.h"

#include "engine/core/Engine.h"

namespace Tovrin::Vantro {

void BaseManager::OnDestroy() {
  const engine::Engine* e = engine::Engine::Find();
  if (isQuitting || (e && e->isQuitting())) return;
  OnTeardownNotQuitting();
}

}  // namespace Tovrin::Vantro
