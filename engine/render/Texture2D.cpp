/*
 * Turns PNG bytes into bottom-up RGBA pixels, at once or on first need, and answers questions
 * about those pixels. Both loading paths check the header and walk the chunks before changing the
 * texture; LoadImage then decodes, while LoadImageDeferred keeps the bytes for EnsurePixels to
 * pass to LoadImage later. Until that happens the size is known but `pixels` is empty, so the
 * pixel methods call EnsurePixels before they index it. A version counter, raised by Apply, tells
 * holders of derived data, such as the run table in UniformIn, that theirs is out of date.
 */
#include "engine/render/Texture2D.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <string>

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
  // A deferred picture has to be decoded before the write: `pixels` is empty until then, and a
  // later decode would replace the edit.
  EnsurePixels();
  uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
  // Adding 0.5 rounds to the nearest byte: 0.5 gives 128, and 1.0 gives 255.5, cut to 255. The
  // clamp keeps the result inside a byte. The version is not raised here, so a batch of edits ends
  // with one Apply().
  p[0] = static_cast<uint8_t>(Mathf::Clamp01(c.r) * 255.0f + 0.5f);
  p[1] = static_cast<uint8_t>(Mathf::Clamp01(c.g) * 255.0f + 0.5f);
  p[2] = static_cast<uint8_t>(Mathf::Clamp01(c.b) * 255.0f + 0.5f);
  p[3] = static_cast<uint8_t>(Mathf::Clamp01(c.a) * 255.0f + 0.5f);
}

Color Texture2D::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color::clear();
  EnsurePixels();
  const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

uint32_t BigEndian32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) | (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

// Bytes of the filtered rows of a `w` x `h` picture: each row is a filter byte and its pixels.
uint64_t RowBytes(uint64_t w, uint64_t h, unsigned bitsPerPixel) {
  // An interlace pass without columns or rows stores nothing at all, not even its filter bytes.
  if (w == 0 || h == 0) return 0;
  // Rows are padded to whole bytes: 10 pixels of 1 bit take 2 bytes plus the filter byte, so 4
  // such rows take 12.
  return h * (1 + (w * bitsPerPixel + 7) / 8);
}

bool Refuse(std::string* why, std::string reason) {
  if (why) *why = std::move(reason);
  return false;
}

}  // namespace

bool Texture2D::ReadPictureHeader(const uint8_t* data, size_t size, PictureHeader& out, std::string* why) {
  if (size > kMaxPictureBytes)
    return Refuse(why, "the picture is " + std::to_string(size) + " bytes, over the limit of " + std::to_string(kMaxPictureBytes));
  // By signature, not by extension or by what a decoder would guess: the game's
  // pictures are PNG, and nothing else is decoded.
  if (size < 8 + 8 + 13 + 4 || std::memcmp(data, kPngSignature, 8) != 0) return Refuse(why, "not a PNG picture");
  if (BigEndian32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0) return Refuse(why, "a PNG picture without its header");
  // The signature takes 8 bytes, the chunk's length 4 and its type 4, so the header's fields start
  // at byte 16.
  const uint8_t* ihdr = data + 16;
  out.width = BigEndian32(ihdr);
  out.height = BigEndian32(ihdr + 4);
  const unsigned depth = ihdr[8], colour = ihdr[9], interlace = ihdr[12];
  if (out.width == 0 || out.height == 0 || out.width > kMaxPictureSide || out.height > kMaxPictureSide)
    return Refuse(why, "a picture of " + std::to_string(out.width) + " x " + std::to_string(out.height) + " pixels (1 to " +
                           std::to_string(kMaxPictureSide) + " a side)");
  unsigned channels = 0;
  switch (colour) {
    case 0: channels = 1; break;
    case 2: channels = 3; break;
    case 3: channels = 1; break;
    case 4: channels = 2; break;
    case 6: channels = 4; break;
    default: return Refuse(why, "an unknown PNG colour type");
  }
  // PNG allows depths below 8 for grey and palette pictures only, and a palette index is never 16
  // bits wide.
  const bool depthOk = depth == 8 || (depth == 16 && colour != 3) ||
                       ((depth == 1 || depth == 2 || depth == 4) && (colour == 0 || colour == 3));
  if (!depthOk || interlace > 1) return Refuse(why, "an unknown PNG pixel format");
  const unsigned bpp = channels * depth;
  const uint64_t w = out.width, h = out.height;
  if (interlace == 0) {
    out.rawBytes = RowBytes(w, h, bpp);
  } else {
    // The seven passes of the interlaced layout, each a smaller picture of its own.
    static constexpr unsigned kX0[7] = {0, 4, 0, 2, 0, 1, 0}, kY0[7] = {0, 0, 4, 0, 2, 0, 1};
    static constexpr unsigned kDx[7] = {8, 8, 4, 4, 2, 2, 1}, kDy[7] = {8, 8, 8, 4, 4, 2, 2};
    out.rawBytes = 0;
    for (int p = 0; p < 7; ++p) {
      // Counts the columns a pass touches, rounding up. For a width of 5, the pass starting at
      // column 1 with step 2 has (5 - 1 + 1) / 2 = 2 columns, 1 and 3. The comparison first keeps
      // the unsigned subtraction from wrapping on pictures narrower than the pass's start.
      const uint64_t pw = w > kX0[p] ? (w - kX0[p] + kDx[p] - 1) / kDx[p] : 0;
      const uint64_t ph = h > kY0[p] ? (h - kY0[p] + kDy[p] - 1) / kDy[p] : 0;
      out.rawBytes += RowBytes(pw, ph, bpp);
    }
  }
  return true;
}

namespace {

// Walks the chunks of a PNG whose header was read; false when one runs past the end
// or the picture has no rows or no end. `idat`, when given, collects the rows' data.
bool WalkChunks(const uint8_t* data, size_t size, std::vector<char>* idat, std::string* why) {
  size_t at = 8;
  bool ended = false, rows = false;
  while (at + 12 <= size) {
    const uint32_t length = BigEndian32(data + at);
    // The 12 bytes are the chunk's length, type and checksum. Subtracting on the right cannot
    // wrap, since the loop condition holds, whereas adding a huge length to `at` could overflow a
    // 32-bit size_t.
    if (length > size - at - 12) return Refuse(why, "a PNG chunk runs past the end of the file");
    if (std::memcmp(data + at + 4, "IDAT", 4) == 0) {
      // An empty IDAT chunk is legal, so at least one must carry data before the picture counts as
      // having rows.
      rows = rows || length > 0;
      if (idat) idat->insert(idat->end(), data + at + 8, data + at + 8 + length);
    }
    if (std::memcmp(data + at + 4, "IEND", 4) == 0) {
      ended = true;
      break;
    }
    at += 12 + static_cast<size_t>(length);
  }
  if (!ended || !rows) return Refuse(why, "a PNG picture cut short");
  return true;
}

}  // namespace

bool Texture2D::LoadImageDeferred(const uint8_t* data, size_t size, std::string* why) {
  PictureHeader header;
  if (!ReadPictureHeader(data, size, header, why) || !WalkChunks(data, size, nullptr, why)) return false;
  width = static_cast<int>(header.width);
  height = static_cast<int>(header.height);
  pixels.clear();
  _encoded.assign(data, data + size);
  Apply();
  return true;
}

void Texture2D::EnsurePixels() const {
  if (_encoded.empty()) return;
  // Taking the bytes out first makes this a single attempt: a corrupt picture is logged once and
  // not decoded again at each read.
  std::vector<uint8_t> bytes = std::move(_encoded);
  _encoded.clear();
  auto* self = const_cast<Texture2D*>(this);  // the pixels it always stood for
  std::string why;
  const int w = width, h = height;
  if (!self->LoadImage(bytes.data(), bytes.size(), &why) || width != w || height != h) {
    Debug::LogError("[Texture2D] cannot decode picture " + name + ": " + why + "; it shows as clear pixels");
    // The size was visible to callers before decoding, so the fallback keeps it and supplies
    // exactly that many clear pixels.
    self->width = w;
    self->height = h;
    self->pixels.assign(static_cast<size_t>(w) * h * 4, 0);
    self->Apply();
  }
}

bool Texture2D::LoadImage(const uint8_t* data, size_t size, std::string* why) {
  PictureHeader header;
  if (!ReadPictureHeader(data, size, header, why)) return false;
  // The compressed rows must not inflate past what the header's size needs: a
  // few kilobytes of deflate data could otherwise ask for gigabytes.
  std::vector<char> idat;
  if (!WalkChunks(data, size, &idat, why)) return false;
  {
    // A trial run into a buffer of exactly the expected size: this stb call cannot grow its
    // output, so data that inflates further fails. The size limits keep both lengths within int;
    // the largest non-interlaced picture, 4096 x 4096 at 64 bits a pixel, needs 134,221,824 bytes.
    // The block frees the buffer before stb allocates its own for the real decode.
    std::vector<char> rows(static_cast<size_t>(header.rawBytes));
    const int got = stbi_zlib_decode_buffer(rows.data(), static_cast<int>(rows.size()), idat.data(), static_cast<int>(idat.size()));
    if (got < 0) return Refuse(why, "the PNG picture's data is corrupt or larger than its size says");
  }
  int w = 0, h = 0, n = 0;
  // PNG stores the top row first, while `pixels` starts at the bottom. This is a global stb
  // setting, so it stays on for later loads too.
  stbi_set_flip_vertically_on_load(1);
  unsigned char* img = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
  if (!img) return Refuse(why, "the PNG picture cannot be decoded");
  if (static_cast<uint32_t>(w) != header.width || static_cast<uint32_t>(h) != header.height) {
    stbi_image_free(img);
    return Refuse(why, "the PNG picture decodes to another size than its header says");
  }
  width = w;
  height = h;
  pixels.assign(img, img + static_cast<size_t>(w) * h * 4);
  stbi_image_free(img);
  Apply();
  return true;
}

bool Texture2D::UniformIn(int x0, int y0, int x1, int y1, uint8_t rgba[4]) const {
  if (x0 < 0 || y0 < 0 || x1 > width || y1 > height || x0 >= x1 || y0 >= y1) return false;
  // Has to come before the version test, because decoding raises the version.
  EnsurePixels();
  const size_t w = static_cast<size_t>(width);
  if (pixels.size() != w * static_cast<size_t>(height) * 4) return false;
  // Each entry counts equal pixels rightward, filled from the row's end: A A B B B gives 2 1 3 2
  // 1. The table is reused until the version changes, so edited pixels need Apply() before they
  // are seen here.
  if (_runsVersion != _version || _runs.size() != w * static_cast<size_t>(height)) {
    _runs.resize(w * static_cast<size_t>(height));
    for (size_t y = 0; y < static_cast<size_t>(height); ++y) {
      const uint8_t* row = &pixels[y * w * 4];
      uint16_t* runs = &_runs[y * w];
      runs[w - 1] = 1;
      for (size_t x = w - 1; x-- > 0;)
        runs[x] = std::memcmp(row + x * 4, row + x * 4 + 4, 4) == 0 ? static_cast<uint16_t>(std::min(runs[x + 1] + 1, 0xffff)) : 1;
    }
    _runsVersion = _version;
  }
  const uint8_t* first = &pixels[(static_cast<size_t>(y0) * w + static_cast<size_t>(x0)) * 4];
  for (int y = y0; y < y1; ++y) {
    const size_t at = static_cast<size_t>(y) * w + static_cast<size_t>(x0);
    // One lookup per row replaces a scan: the run must cover the whole width asked for, and its
    // colour must match the first row's. In the row above, columns 2 to 5 need a run of 3 and find
    // it.
    if (_runs[at] < x1 - x0 || std::memcmp(&pixels[at * 4], first, 4) != 0) return false;
  }
  std::memcpy(rgba, first, 4);
  return true;
}

Texture2D* Texture2D::white() {
  // One shared texture, made on the first call and never deleted, so its destructor makes no GPU
  // release at exit. Editing it would change it for every user.
  static Texture2D* t = new Texture2D(2, 2, Color::white());
  return t;
}

bool WritePng(const std::string& path, const uint8_t* rgba, int width, int height) {
  // The stride of width * 4 means rows must be packed without padding. Null or empty input is
  // turned away before stb is called.
  if (!rgba || width <= 0 || height <= 0 || !stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4)) {
    Debug::LogError("[Render] cannot write image " + path);
    return false;
  }
  return true;
}

}  // namespace engine
