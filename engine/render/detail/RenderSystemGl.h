// Private to engine/render: the GL side of the render system, shared by its sources.
// RenderDevice.cpp makes and frees it (programs, buffers, the offscreen target),
// RenderPasses.cpp draws a frame with it, RenderShaders.cpp holds the programs'
// sources. Only this folder's .cpp files include it.
#pragma once
#include <GLES3/gl3.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace render_detail {

constexpr int kInstanceFloats = 28;  // model (16), colour (4), emission (4), params (4)
constexpr int kShadowFloats = 8;     // centre + size (4), alpha (4)
constexpr int kSpriteFloats = 9;     // position (3), uv (2), colour (4)

// The programs' sources (RenderShaders.cpp).
extern const char* const kLitVs;
extern const char* const kLitFsBody;  // after a #version line and, for pictures, #define TEXTURED
extern const char* const kSkyVs;
extern const char* const kSkyFs;
extern const char* const kShadowVs;
extern const char* const kShadowFs;
extern const char* const kSpriteVs;
extern const char* const kSpriteFs;

// The part of the screen [-1, 1]^2 (clip space) where the view looks above the horizon,
// widened by `margin` (clip units): the view direction at (x, y) is
// forward + right * x + up * y, and the sky shows where its height is above zero.
// Writes up to five corners in order around the polygon; returns how many (0 when the
// view looks wholly below the horizon).
int SkyPolygon(const Vector3& forward, const Vector3& right, const Vector3& up, float margin, float out[5][2]);

// The lit program a texture draws with: the shared white texture (a material with no
// picture) multiplies by exactly one, so its meshes take the build without the fetch.
inline int LitVariant(const Texture2D* t) { return t == Texture2D::white() ? 0 : 1; }

// One material slot of one mesh renderer, with what decides its batch and order.
struct DrawItem {
  const Mesh* mesh;
  const Texture2D* texture;
  MeshRenderer* renderer;
  const Material* material;
  uint32_t subMesh;
  uint32_t blend;  // 0 opaque, 1 alpha, 2 additive
  float depth;
};

// Consecutive particle or trail quads drawn with one texture and blend.
struct SpriteRun {
  const Texture2D* texture;
  uint32_t blend;
  uint32_t firstQuad;
  uint32_t quads;
};

}  // namespace render_detail

struct RenderSystem::Gl {
  uint32_t device = 0;
  // Lit meshes: [0] plain colour, [1] with a picture (see LitVariant).
  struct LitUniforms {
    GLint viewProj, tex, lightDir, lightColor, ambSky, ambGround, camPos, fog, fogColor;
  };
  GLuint lit[2] = {0, 0};
  LitUniforms litU[2]{};
  GLuint sky = 0, shadow = 0, sprite = 0;
  struct {
    GLint poly, forward, right, up, horizon, top;
  } skyU{};
  struct {
    GLint viewProj, camPos, fog;
  } shadowU{};
  struct {
    GLint viewProj, tex, camPos, fog;
  } spriteU{};
  GLuint emptyVao = 0;
  GLuint instanceVbo = 0;
  size_t instanceCap = 0;  // floats
  GLuint shadowVao = 0, shadowQuadVbo = 0, shadowInstVbo = 0;
  size_t shadowCap = 0;
  GLuint spriteVao = 0, spriteVbo = 0, spriteIbo = 0;
  size_t spriteCapQuads = 0;
  Texture2D* spark = nullptr;
  // Offscreen target.
  GLuint fbo = 0, colorRb = 0, depthRb = 0, resolveFbo = 0, resolveRb = 0;
  int samples = 0;
  // An image target has no swap to hold the loop back: without a wait, frames only
  // queue up in the driver (the software rasteriser keeps every queued frame's
  // buffers, megabytes each). A fence per frame keeps at most two in flight, as a
  // double-buffered window would.
  GLsync inFlight[2] = {nullptr, nullptr};
  int inFlightSlot = 0;
  // Per-frame storage, kept between frames.
  std::vector<render_detail::DrawItem> opaque, transparent;
  std::vector<float> instances, shadows, sprites;
  std::vector<render_detail::SpriteRun> spriteRuns;
  std::vector<Bounds> bounds;

  ~Gl() {
    delete spark;
  }
};

}  // namespace engine
