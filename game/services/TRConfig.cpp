#include "game/services/TRConfig.h"

#include <fstream>
#include <memory>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/DeviceServices.h"
#include "engine/resources/JsonUtility.h"
#include "engine/resources/Resources.h"

namespace Tovrin::Vantro {

PR_REGISTER(TRConfig)

std::string TRConfig::deviceKey() { return engine::DeviceServices::DeviceUniqueIdentifier(); }

namespace {

std::unique_ptr<engine::Object> LoadConfig(const std::string& fullPath, std::string_view) {
  std::ifstream in(fullPath, std::ios::binary);
  if (!in) {
    engine::Debug::LogError("[TRConfig] cannot read " + fullPath);
    return nullptr;
  }
  std::ostringstream text;
  text << in.rdbuf();
  auto config = std::make_unique<TRConfig>();
  if (!engine::JsonUtility::ObjectFromJson(text.str(), *config, fullPath)) return nullptr;
  return config;
}

const bool g_configLoader = [] {
  engine::Resources::RegisterLoader(TRConfig::StaticType(), {".json"}, &LoadConfig);
  return true;
}();

}  // namespace

}  // namespace Tovrin::Vantro
