// Textures: RGBA8 pixels on the CPU, uploaded on first use. Loaded from ".png"
// files under Resources; the game's pictures are PNG, and only PNG is decoded.
// A picture loaded for the game keeps its file's bytes and is decoded when first
// drawn or read (EnsurePixels), so a start-up decodes only what it shows and a
// headless run none. Screenshots are written back out as PNG.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Reflect.h"

namespace engine {

class Texture2D : public Object {
  PR_OBJECT(Texture2D, Object)
  Texture2D() = default;
  Texture2D(int w, int h, Color fill = Color::white());  // w x h pixels of `fill`
  ~Texture2D() override;

  int width = 0;   // pixels
  int height = 0;  // pixels
  std::vector<uint8_t> pixels;  // rows bottom-up, 4 bytes each; call EnsurePixels() before reading

  bool linearFilter = true;
  bool repeat = true;

  // Pixel coordinates from the bottom-left; outside the texture, writes are ignored
  // and reads give clear.
  void SetPixel(int x, int y, const Color& c);
  Color GetPixel(int x, int y) const;
  // After editing pixels: upload again on the next draw.
  void Apply() { ++_version; }
  uint32_t version() const { return _version; }
  // Decodes PNG bytes; false (texture unchanged, `why` set) when they are not a PNG
  // picture, or its size, read before decoding, is beyond the limits below.
  bool LoadImage(const uint8_t* data, size_t size, std::string* why = nullptr);
  // Checks the picture's header and chunks now and keeps the bytes; the pixels are
  // decoded by the first EnsurePixels(). False as LoadImage for what those checks see.
  bool LoadImageDeferred(const uint8_t* data, size_t size, std::string* why = nullptr);
  // Decodes a deferred picture (once). One that turns out corrupt says so in one log
  // line and is clear pixels of its size.
  void EnsurePixels() const;
  bool decoded() const { return _encoded.empty(); }
  // Whether every pixel of columns [x0, x1) and rows [y0, y1) (from the bottom-left,
  // inside the texture) holds one colour, written to rgba (4 bytes) when it does. For
  // drawers that can skip the fetch where a picture is flat; the runs of equal pixels
  // behind the answer are made again after each change of version.
  bool UniformIn(int x0, int y0, int x1, int y1, uint8_t rgba[4]) const;

  static constexpr size_t kMaxPictureBytes = 16u << 20;
  static constexpr uint32_t kMaxPictureSide = 4096;  // pixels
  struct PictureHeader {
    uint32_t width = 0, height = 0;  // pixels
    uint64_t rawBytes = 0;           // of the picture's rows before compression
  };
  // The size of a PNG picture from its header alone, checked against the limits.
  static bool ReadPictureHeader(const uint8_t* data, size_t size, PictureHeader& out, std::string* why = nullptr);

  static Texture2D* white();

  mutable uint32_t gpuId = 0;
  mutable uint32_t gpuVersion = 0;
  mutable uint32_t gpuDevice = 0;

 private:
  uint32_t _version = 1;
  mutable std::vector<uint8_t> _encoded;  // a deferred picture's file bytes
  mutable std::vector<uint16_t> _runs;    // per pixel: how many equal pixels start at it, rightward (capped)
  mutable uint32_t _runsVersion = 0;
};

// Writes RGBA pixels (top row first, width x height pixels) as a PNG; false with a log
// line on failure.
bool WritePng(const std::string& path, const uint8_t* rgba, int width, int height);

}  // namespace engine
