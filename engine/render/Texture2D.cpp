#include "engine/render/Texture2D.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/GpuDevice.h"

namespace engine {

PR_REGISTER(Texture2D)

Texture2D::Texture2D(int w, int h, Color fill) : width(std::max(w, 1)), height(std::max(h, 1)) {
  pixels.resize(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) SetPixel(x, y, fill);
}

Texture2D::~Texture2D() { GpuDevice::ReleaseTexture(gpuId, gpuDevice); }

void Texture2D::SetPixel(int x, int y, const Color& c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
  p[0] = static_cast<uint8_t>(Mathf::Clamp01(c.r) * 255.0f + 0.5f);
  p[1] = static_cast<uint8_t>(Mathf::Clamp01(c.g) * 255.0f + 0.5f);
  p[2] = static_cast<uint8_t>(Mathf::Clamp01(c.b) * 255.0f + 0.5f);
  p[3] = static_cast<uint8_t>(Mathf::Clamp01(c.a) * 255.0f + 0.5f);
}

Color Texture2D::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color::clear();
  const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

bool Texture2D::LoadImage(const uint8_t* data, size_t size) {
  int w = 0, h = 0, n = 0;
  stbi_set_flip_vertically_on_load(1);
  unsigned char* img = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
  if (!img) return false;
  width = w;
  height = h;
  pixels.assign(img, img + static_cast<size_t>(w) * h * 4);
  stbi_image_free(img);
  Apply();
  return true;
}

Texture2D* Texture2D::white() {
  static Texture2D* t = new Texture2D(2, 2, Color::white());
  return t;
}

bool WritePng(const std::string& path, const uint8_t* rgba, int width, int height) {
  if (!rgba || width <= 0 || height <= 0 || !stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4)) {
    Debug::LogError("[Render] cannot write image " + path);
    return false;
  }
  return true;
}

}  // namespace engine
