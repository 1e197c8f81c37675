/*
 * Makes .json assets loadable as TRConfig records: a loader registered during static
 * initialisation reads the file under a size limit and fills a fresh record.
 */
#include "game/services/TRConfig.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/platform/DeviceServices.h"
#include "engine/resources/BoundedReader.h"
#include "engine/resources/JsonUtility.h"
#include "engine/resources/Resources.h"

namespace Tovrin::Vantro {

PR_REGISTER(TRConfig)

std::string TRConfig::deviceKey() { return engine::DeviceServices::DeviceUniqueIdentifier(); }

namespace {

std::unique_ptr<engine::Object> LoadConfig(const std::string& fullPath, std::string_view) {
  std::string text, why;
  if (!engine::ReadFileBounded(fullPath, text, engine::kMaxJsonBytes, &why)) {
    engine::Debug::LogError("[TRConfig] cannot read " + fullPath + ": " + why);
    return nullptr;
  }
  auto config = std::make_unique<TRConfig>();
  // A failed parse destroys the partly filled record with its unique_ptr, so callers get null, not
  // half a configuration.
  if (!engine::JsonUtility::ObjectFromJson(text, *config, fullPath)) return nullptr;
  return config;
}

// The bool exists so that its initialiser runs the registration.
const bool g_configLoader = [] {
  engine::Resources::RegisterLoader(TRConfig::StaticType(), {".json"}, &LoadConfig);
  return true;
}();

}  // namespace

}  // namespace Tovrin::Vantro
