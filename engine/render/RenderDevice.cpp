// The render system's device: attaching to a GL ES 3 context (programs, buffers,
// the default particle texture), detaching from it, the framebuffer size, and the
// offscreen target that screenshots and image tests draw into (with at most two
// frames in flight) and read back.
#include "engine/render/detail/RenderSystemGl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/GpuDevice.h"

namespace engine {

using render_detail::kInstanceFloats;
using render_detail::kLitFsBody;
using render_detail::kLitVs;
using render_detail::kShadowFloats;
using render_detail::kShadowFs;
using render_detail::kShadowVs;
using render_detail::kSkyFs;
using render_detail::kSkyVs;
using render_detail::kSpriteFloats;
using render_detail::kSpriteFs;
using render_detail::kSpriteVs;

// Builds everything in a local Gl and moves it into _gl only at the end, so a failed attach leaves
// _gl null and the methods that test it do nothing. The old device is let go first, even if the
// new one then fails. The GL context must already be current on this thread.
bool RenderSystem::AttachDevice(int width, int height) {
  DetachDevice();
  auto gl = std::make_unique<Gl>();
  // GLSL ES wants #version before anything else in the source, so the version line and the define
  // go in front of the shared body. Index 0 is the plain build and 1 the textured one, in both lit
  // and litU.
  std::string litPlain = "#version 300 es\n", litTextured = "#version 300 es\n#define TEXTURED 1\n";
  litPlain.append(kLitFsBody);
  litTextured.append(kLitFsBody);
  gl->lit[0] = GpuDevice::LinkProgram(kLitVs, litPlain.c_str(), "lit");
  gl->lit[1] = GpuDevice::LinkProgram(kLitVs, litTextured.c_str(), "lit (textured)");
  gl->sky = GpuDevice::LinkProgram(kSkyVs, kSkyFs, "sky");
  gl->shadow = GpuDevice::LinkProgram(kShadowVs, kShadowFs, "shadow");
  gl->sprite = GpuDevice::LinkProgram(kSpriteVs, kSpriteFs, "sprite");
  if (!gl->lit[0] || !gl->lit[1] || !gl->sky || !gl->shadow || !gl->sprite) {
    Debug::LogError("[Render] the GL context cannot run the renderer; drawing nothing");
    return false;
  }
  // Begins only after all the programs have linked. On the failure path above _gl stays null, so
  // DetachDevice would never reach the matching End.
  gl->device = GpuDevice::Begin();
  // Gives -1 for a uniform the linker removed, such as a texture the plain build does not read. GL
  // ignores a glUniform call on location -1, so callers need no check.
  auto U = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
  for (int v = 0; v < 2; ++v) {
    const GLuint p = gl->lit[v];
    // Filled by position: the names must stay in the order in which the struct declares its
    // members. The same goes for the three uniform sets below.
    gl->litU[v] = {U(p, "uViewProj"), U(p, "uTex"), U(p, "uLightDir"), U(p, "uLightColor"), U(p, "uAmbSky"),
                   U(p, "uAmbGround"), U(p, "uCamPos"), U(p, "uFog"), U(p, "uFogColor")};
  }
  gl->skyU = {U(gl->sky, "uPoly"), U(gl->sky, "uForward"), U(gl->sky, "uRight"), U(gl->sky, "uUp"), U(gl->sky, "uHorizon"), U(gl->sky, "uTop")};
  gl->shadowU = {U(gl->shadow, "uViewProj"), U(gl->shadow, "uCamPos"), U(gl->shadow, "uFog")};
  gl->spriteU = {U(gl->sprite, "uViewProj"), U(gl->sprite, "uTex"), U(gl->sprite, "uCamPos"), U(gl->sprite, "uFog")};

  // The sky takes its corners from a uniform and reads no vertex attributes, but its draw still
  // has a vertex array bound.
  glGenVertexArrays(1, &gl->emptyVao);
  glGenBuffers(1, &gl->instanceVbo);

  // Blob shadows: one quad, instanced.
  glGenVertexArrays(1, &gl->shadowVao);
  glGenBuffers(1, &gl->shadowQuadVbo);
  glGenBuffers(1, &gl->shadowInstVbo);
  glBindVertexArray(gl->shadowVao);
  // A unit square centred on the origin, listed around its edge because it is drawn as a
  // four-vertex triangle fan.
  const float quad[8] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  glBindBuffer(GL_ARRAY_BUFFER, gl->shadowQuadVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, gl->shadowInstVbo);
  // Each blob is 8 floats, read as two vec4 attributes at byte offsets 0 and 16. The divisor of 1
  // moves them on once per blob, while attribute 0 steps through the four corners.
  for (int a = 0; a < 2; ++a) {
    glEnableVertexAttribArray(1 + a);
    glVertexAttribPointer(1 + a, 4, GL_FLOAT, GL_FALSE, kShadowFloats * 4, reinterpret_cast<void*>(static_cast<uintptr_t>(a * 16)));
    glVertexAttribDivisor(1 + a, 1);
  }

  // Particles and trails: quads written every frame.
  glGenVertexArrays(1, &gl->spriteVao);
  glGenBuffers(1, &gl->spriteVbo);
  glGenBuffers(1, &gl->spriteIbo);
  // The sprite vertex array is left without attributes here. RenderFrame sets them when it first
  // gives the sprite buffers storage.
  glBindVertexArray(0);

  // The default particle: a soft round spot.
  gl->spark = new Texture2D(64, 64, Color::clear());
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // Maps pixel centres to -1..1: x = 0 gives -0.984 and x = 63 gives 0.984, so the spot is
      // symmetric about the middle of the texture.
      const float dx = (x + 0.5f) / 32.0f - 1.0f, dy = (y + 0.5f) / 32.0f - 1.0f;
      const float r = std::sqrt(dx * dx + dy * dy);
      const float a = Mathf::Clamp01(1.0f - r);
      // Squaring softens the edge: halfway out, r = 0.5 gives alpha 0.25. Past r = 1 the clamp
      // makes the corners fully clear. The colour stays white so that the particle's own colour
      // decides the tint.
      gl->spark->SetPixel(x, y, {1, 1, 1, a * a});
    }
  gl->opaque.reserve(1024);
  gl->transparent.reserve(256);
  gl->instances.reserve(1024 * kInstanceFloats);
  gl->shadows.reserve(64 * kShadowFloats);
  gl->sprites.reserve(4096 * kSpriteFloats);
  gl->spriteRuns.reserve(128);
  gl->bounds.reserve(1024);

  // glGetString may return null, and building a std::string from null is undefined, hence the "?"
  // fallbacks.
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  _deviceName = std::string(renderer ? renderer : "?") + " / " + (version ? version : "?");
  _gl = std::move(gl);
  SetFramebufferSize(width, height);
  return true;
}

// Needs the device's context to be current, since it deletes GL objects. Does nothing when no
// device is attached, which lets AttachDevice call it first every time.
void RenderSystem::DetachDevice() {
  if (!_gl) return;
  Gl& g = *_gl;
  // Must run while _gl is still set, because SetOffscreenTarget returns early without it. It also
  // deletes the frame fences.
  SetOffscreenTarget(0, 0);
  GLuint progs[] = {g.lit[0], g.lit[1], g.sky, g.shadow, g.sprite};
  for (GLuint p : progs)
    if (p) glDeleteProgram(p);
  GLuint bufs[] = {g.instanceVbo, g.shadowQuadVbo, g.shadowInstVbo, g.spriteVbo, g.spriteIbo};
  glDeleteBuffers(5, bufs);
  GLuint vaos[] = {g.emptyVao, g.shadowVao, g.spriteVao};
  glDeleteVertexArrays(3, vaos);
  // Meshes and textures made on this device free their GPU copies now, while it is current.
  for (MeshRenderer* r : _meshRenderers)
    if (Mesh* m = r->mesh())
      if (m->gpu.device == g.device) GpuDevice::ReleaseMesh(m->gpu);
  // From here on RenderFrame, ReadPixels and SetOffscreenTarget see a null _gl and return early.
  _gl.reset();
  GpuDevice::End();
}

// Both sides are kept at 1 or more, because RenderFrame divides by the smaller one and a window
// may report a size of 0. Screen gets the same clamped values.
void RenderSystem::SetFramebufferSize(int width, int height) {
  _width = std::max(width, 1);
  _height = std::max(height, 1);
  Screen::SetSize(_width, _height);
}

// Replaces the current target with a new one. A width or height of 0 or less only frees the old
// one; fbo is then 0, which RenderFrame binds as the default framebuffer. Returns false without a
// device or when the new target is incomplete.
bool RenderSystem::SetOffscreenTarget(int width, int height, int samples) {
  if (!_gl) return false;
  Gl& g = *_gl;
  // The fences mark frames drawn to the old target. Clearing the slots keeps WaitForOlderFrame
  // from waiting on a deleted sync object.
  for (GLsync& f : g.inFlight) {
    if (f) glDeleteSync(f);
    f = nullptr;
  }
  if (g.fbo) {
    glDeleteFramebuffers(1, &g.fbo);
    // Without multisampling resolveFbo is the same name as fbo, so it is deleted separately only
    // when it differs. An unused resolveRb is 0, which the renderbuffer delete ignores.
    if (g.resolveFbo != g.fbo) glDeleteFramebuffers(1, &g.resolveFbo);
    GLuint rbs[] = {g.colorRb, g.depthRb, g.resolveRb};
    glDeleteRenderbuffers(3, rbs);
    g.fbo = g.resolveFbo = g.colorRb = g.depthRb = g.resolveRb = 0;
  }
  if (width <= 0 || height <= 0) return true;
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // A request for 8 samples on a device that allows 4 gives 4. A result of 1 is turned into 0
  // below, so that a single-sample target takes the path without a resolve step.
  g.samples = std::clamp(samples, 0, static_cast<int>(maxSamples));
  if (g.samples == 1) g.samples = 0;
  glGenFramebuffers(1, &g.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
  glGenRenderbuffers(1, &g.colorRb);
  glBindRenderbuffer(GL_RENDERBUFFER, g.colorRb);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, g.samples, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, g.colorRb);
  glGenRenderbuffers(1, &g.depthRb);
  glBindRenderbuffer(GL_RENDERBUFFER, g.depthRb);
  // Depth uses the same sample count as colour; attachments with different counts would make the
  // framebuffer incomplete.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, g.samples, GL_DEPTH24_STENCIL8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, g.depthRb);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // glReadPixels cannot read a multisampled framebuffer, so a second, single-sample one is made
  // for ReadPixels to resolve into. It needs colour only.
  if (g.samples > 0) {
    glGenFramebuffers(1, &g.resolveFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, g.resolveFbo);
    glGenRenderbuffers(1, &g.resolveRb);
    glBindRenderbuffer(GL_RENDERBUFFER, g.resolveRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, g.resolveRb);
    ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  } else {
    g.resolveFbo = g.fbo;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) {
    Debug::LogError("[Render] offscreen target " + std::to_string(width) + "x" + std::to_string(height) +
                    " is not usable");
    // Frees whatever was built above. The call returns at the zero-size test, so the recursion
    // goes one level deep.
    SetOffscreenTarget(0, 0);
    return false;
  }
  // Set only on success: a target that fails leaves the previous framebuffer size in place.
  SetFramebufferSize(width, height);
  return true;
}

// Fills rgba with 8-bit RGBA, top row first, and sets width and height to the current framebuffer
// size. Without a device it returns false and leaves the outputs untouched.
bool RenderSystem::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!_gl) return false;
  Gl& g = *_gl;
  width = _width;
  height = _height;
  // Resolves the samples into the single-sample framebuffer. The two rectangles are equal because
  // GL ES does not scale a multisampled blit.
  if (g.fbo && g.samples > 0) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.resolveFbo);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, g.fbo ? g.resolveFbo : 0);
  // The cast comes first so that the product is worked out in size_t and not in int.
  rgba.resize(static_cast<size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // GL rows run bottom-up; images top-down.
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> tmp(row);
  // Swaps rows from the outside in. With height 5, rows 0 and 1 trade places with 4 and 3, and the
  // middle row stays.
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = &rgba[static_cast<size_t>(y) * row];
    uint8_t* b = &rgba[static_cast<size_t>(height - 1 - y) * row];
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  return glGetError() == GL_NO_ERROR;
}

// Limits how far the CPU runs ahead, using two fence slots in turn. Starting at slot 0, call 1
// stores fence 1, call 2 stores fence 2, and call 3 waits for fence 1 before storing fence 3 in
// its place. Meant to be called once per frame; a device must be attached.
void RenderSystem::WaitForOlderFrame() {
  Gl& g = *_gl;
  GLsync& older = g.inFlight[g.inFlightSlot];
  if (older) {
    // A second is far beyond any frame: past it the driver is lost, and waiting
    // longer would only hang the game.
    glClientWaitSync(older, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
    glDeleteSync(older);
  }
  // The fence covers every command issued so far, so the call belongs after the frame's drawing.
  // The flush then hands the fence to the GPU without waiting for it.
  older = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  glFlush();
  g.inFlightSlot ^= 1;
}

void RenderSystem::Finish() {
  if (_gl) glFinish();
}

}  // namespace engine
