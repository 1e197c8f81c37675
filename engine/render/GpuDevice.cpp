// The GL device bookkeeping every drawer of the engine shares: which context is
// current, freeing meshes' and textures' GPU copies on the device that made them,
// linking shader programs and uploading textures on first use.
#include "engine/render/GpuDevice.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"

namespace engine {

// Ids start at 1 and count up, so a copy made on an earlier context does not match the current
// one, and 0 stays free to mean no device.
uint32_t GpuDevice::Begin() {
  _current = _next++;
  return _current;
}

void GpuDevice::ReleaseMesh(Mesh::Gpu& gpu) {
  // GL names mean something only in the context that made them; on another one the same number
  // could delete an unrelated object. The record is cleared either way.
  if (gpu.device != 0 && gpu.device == _current) {
    if (gpu.vao) glDeleteVertexArrays(1, &gpu.vao);
    if (gpu.vbo) glDeleteBuffers(1, &gpu.vbo);
    if (gpu.ibo) glDeleteBuffers(1, &gpu.ibo);
  }
  gpu = {};
}

void GpuDevice::ReleaseTexture(uint32_t& id, uint32_t device) {
  if (id && device != 0 && device == _current) glDeleteTextures(1, &id);
  id = 0;
}

namespace {

GLuint Compile(GLenum type, const char* src, const char* what) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {0};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Debug::LogError(std::string("[Render] shader ") + what + " does not compile: " + log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

uint32_t GpuDevice::LinkProgram(const char* vs, const char* fs, const char* what) {
  // Both shaders are compiled before either result is tested, so one run logs the errors of both.
  GLuint v = Compile(GL_VERTEX_SHADER, vs, what), f = Compile(GL_FRAGMENT_SHADER, fs, what);
  if (!v || !f) return 0;
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // A shader attached to a program is only marked for deletion here and goes away with the
  // program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {0};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    Debug::LogError(std::string("[Render] shader ") + what + " does not link: " + log);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

namespace {

// The next smaller mip level of an RGBA8 picture: each pixel the rounded mean of the
// 2 x 2 it covers (an odd last row or column is read twice).
void HalveLevel(const uint8_t* src, int w, int h, std::vector<uint8_t>& dst, int& dw, int& dh) {
  dw = std::max(1, w / 2);
  dh = std::max(1, h / 2);
  dst.resize(static_cast<size_t>(dw) * dh * 4);
  for (int y = 0; y < dh; ++y) {
    const uint8_t* r0 = src + static_cast<size_t>(std::min(2 * y, h - 1)) * w * 4;
    const uint8_t* r1 = src + static_cast<size_t>(std::min(2 * y + 1, h - 1)) * w * 4;
    uint8_t* out = &dst[static_cast<size_t>(y) * dw * 4];
    for (int x = 0; x < dw; ++x) {
      const size_t a = static_cast<size_t>(std::min(2 * x, w - 1)) * 4, b = static_cast<size_t>(std::min(2 * x + 1, w - 1)) * 4;
      for (int c = 0; c < 4; ++c) out[x * 4 + c] = static_cast<uint8_t>((r0[a + c] + r0[b + c] + r1[a + c] + r1[b + c] + 2) / 4);
    }
  }
}

// Uploads the picture and its mip chain, made here rather than by the driver: a
// software rasteriser builds mips by compiling and running a blit per texture, which
// cost a start-up more than drawing its first frames.
void UploadWithMips(const Texture2D& t) {
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.pixels.data());
  if (!t.linearFilter) return;  // sampled without mips
  static std::vector<uint8_t> levels[2];
  const uint8_t* src = t.pixels.data();
  int w = t.width, h = t.height;
  for (int level = 1, k = 0; w > 1 || h > 1; ++level, k ^= 1) {
    int dw = 0, dh = 0;
    HalveLevel(src, w, h, levels[k], dw, dh);
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, dw, dh, 0, GL_RGBA, GL_UNSIGNED_BYTE, levels[k].data());
    src = levels[k].data();
    w = dw;
    h = dh;
  }
}

}  // namespace

void GpuDevice::BindTexture(const Texture2D* t, uint32_t device) {
  if (t->gpuDevice != device || !t->gpuId || t->gpuVersion != t->version()) {
    if (t->gpuDevice != device) t->gpuId = 0;
    if (!t->gpuId) glGenTextures(1, &t->gpuId);
    t->EnsurePixels();
    glBindTexture(GL_TEXTURE_2D, t->gpuId);
    UploadWithMips(*t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, t->linearFilter ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t->linearFilter ? GL_LINEAR : GL_NEAREST);
    const GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    t->gpuDevice = device;
    t->gpuVersion = t->version();
    return;
  }
  glBindTexture(GL_TEXTURE_2D, t->gpuId);
}

}  // namespace engine
