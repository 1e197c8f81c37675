#include "game/world/AResourcesManager.h"

#include "game/services/TRConfig.h"
#include "game/services/TRManager.h"

namespace Tovrin {

void AResourcesManager::Update() {
  if (!_needUnload) return;
  _needUnload = false;
  // The engine keeps loaded resources for the life of the program, so there is
  // nothing unused to free; the unload is counted so that coalescing shows.
  ++_unloads;
}

void AResourcesManager::DebugLog(std::string_view message) const {
  auto hub = trManager();
  const Vantro::TRConfig* config = hub ? hub->config() : nullptr;
  if (!config || (config->activeLogs & Vantro::TRConfig::LOG_RESOURCES) == 0) return;
  engine::Debug::Log("[Vantro - Ressource Loader] " + std::string(message));
}

}  // namespace Tovrin
