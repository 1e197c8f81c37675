// Scene files: any bytes as a scene's JSON.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/resources/TemplateLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  phonerun_fuzz::SetUpEngine();
  std::vector<std::unique_ptr<engine::GameObject>> roots;
  std::string name;
  engine::TemplateLoader::LoadSceneText(phonerun_fuzz::AsText(data, size), "fuzz scene", roots, name);
  return 0;
}
