// Template files (maps are templates): any bytes as a template's JSON.
#include "FuzzSupport.h"
#include "engine/resources/TemplateLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  phonerun_fuzz::SetUpEngine();
  auto root = engine::TemplateLoader::LoadText(phonerun_fuzz::AsText(data, size), "fuzz template", "Template");
  return 0;
}
