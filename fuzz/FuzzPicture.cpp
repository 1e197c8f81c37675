// Pictures: any bytes as a ".png" file.
#include "FuzzSupport.h"
#include "engine/render/Texture2D.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  phonerun_fuzz::SetUpEngine();
  engine::Texture2D t;
  if (t.LoadImage(data, size) && t.pixels.size() != static_cast<size_t>(t.width) * t.height * 4) std::abort();
  return 0;
}
