#include "engine/render/RenderSystem.h"

#include <GLES3/gl3.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/GpuDevice.h"
#include "engine/render/Texture2D.h"

namespace engine {

// ---------------------------------------------------------------------------
// GPU resource bookkeeping

uint32_t GpuDevice::Begin() {
  _current = _next++;
  return _current;
}

void GpuDevice::ReleaseMesh(Mesh::Gpu& gpu) {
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
  GLuint v = Compile(GL_VERTEX_SHADER, vs, what), f = Compile(GL_FRAGMENT_SHADER, fs, what);
  if (!v || !f) return 0;
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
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

void GpuDevice::BindTexture(const Texture2D* t, uint32_t device) {
  if (t->gpuDevice != device || !t->gpuId || t->gpuVersion != t->version()) {
    if (t->gpuDevice != device) t->gpuId = 0;
    if (!t->gpuId) glGenTextures(1, &t->gpuId);
    glBindTexture(GL_TEXTURE_2D, t->gpuId);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->pixels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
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

namespace {

constexpr int kInstanceFloats = 28;  // model (16), colour (4), emission (4), params (4)
constexpr int kShadowFloats = 8;     // centre + size (4), alpha (4)
constexpr int kSpriteFloats = 9;     // position (3), uv (2), colour (4)

const char* kLitVs = R"(#version 300 es
layout(location=0) in vec3 aPos;
layout(location=1) in vec3 aNormal;
layout(location=2) in vec2 aUV;
layout(location=3) in vec4 iM0;
layout(location=4) in vec4 iM1;
layout(location=5) in vec4 iM2;
layout(location=6) in vec4 iM3;
layout(location=7) in vec4 iColor;
layout(location=8) in vec4 iEmission;
layout(location=9) in vec4 iParams;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec3 vEmission;
out vec2 vParams;
void main() {
  mat4 m = mat4(iM0, iM1, iM2, iM3);
  vec4 w = m * vec4(aPos, 1.0);
  vWorld = w.xyz;
  // Inverse-transpose for scale-and-rotate matrices: divide by the squared scales.
  vec3 s2 = vec3(dot(m[0].xyz, m[0].xyz), dot(m[1].xyz, m[1].xyz), dot(m[2].xyz, m[2].xyz));
  vNormal = mat3(m) * (aNormal / max(s2, vec3(1e-8)));
  vUV = aUV;
  vColor = iColor;
  vEmission = iEmission.rgb;
  vParams = iParams.xy;
  gl_Position = uViewProj * w;
}
)";

const char* kLitFs = R"(#version 300 es
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec3 vEmission;
in vec2 vParams;
uniform sampler2D uTex;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform vec3 uCamPos;
uniform vec4 uFog;
uniform vec3 uFogColor;
out vec4 oColor;
void main() {
  vec4 albedo = texture(uTex, vUV) * vColor;
  vec3 lit;
  if (vParams.y > 0.5) {
    lit = albedo.rgb;
  } else {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 L = -uLightDir;
    float ndl = dot(n, L);
    // Wrapped diffuse: faces turned from the sun stay soft, never black.
    float diff = clamp(ndl * 0.55 + 0.45, 0.0, 1.0);
    diff *= diff;
    vec3 amb = mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5);
    vec3 V = normalize(uCamPos - vWorld);
    vec3 H = normalize(L + V);
    float sm = vParams.x;
    float specular = pow(max(dot(n, H), 0.0), mix(8.0, 128.0, sm)) * sm * 0.5 * step(0.0, ndl);
    float rr = 1.0 - max(dot(n, V), 0.0);
    rr *= rr;
    float rim = rr * rr * 0.18;
    lit = albedo.rgb * (amb * 0.9 + uLightColor * diff * 0.7) + uLightColor * specular + uAmbSky * rim;
  }
  lit += vEmission;
  float d = length(vWorld - uCamPos);
  float f = uFog.z * clamp((d - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
  oColor = vec4(mix(lit, uFogColor, f * f * (3.0 - 2.0 * f)), albedo.a);
}
)";

const char* kSkyVs = R"(#version 300 es
// A full-screen triangle behind everything; the view direction is linear in screen
// space, so it is made per vertex and interpolated.
uniform vec3 uForward;
uniform vec3 uRight;  // camera right x tan(half horizontal view)
uniform vec3 uUp;     // camera up x tan(half vertical view)
out vec3 vDir;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vDir = uForward + uRight * p.x + uUp * p.y;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFs = R"(#version 300 es
precision mediump float;
in vec3 vDir;
uniform vec3 uHorizon;
uniform vec3 uTop;
out vec4 oColor;
void main() {
  float t = clamp(vDir.y * inversesqrt(dot(vDir, vDir)), 0.0, 1.0);
  oColor = vec4(mix(uHorizon, uTop, sqrt(t)), 1.0);
}
)";

const char* kShadowVs = R"(#version 300 es
layout(location=0) in vec2 aCorner;
layout(location=1) in vec4 iCentre;
layout(location=2) in vec4 iAlpha;
uniform mat4 uViewProj;
out vec2 vLocal;
out float vAlpha;
out vec3 vWorld;
void main() {
  vec3 w = iCentre.xyz + vec3(aCorner.x, 0.0, aCorner.y) * iCentre.w;
  vLocal = aCorner * 2.0;
  vAlpha = iAlpha.x;
  vWorld = w;
  gl_Position = uViewProj * vec4(w, 1.0);
}
)";

const char* kShadowFs = R"(#version 300 es
precision highp float;
in vec2 vLocal;
in float vAlpha;
in vec3 vWorld;
uniform vec3 uCamPos;
uniform vec4 uFog;
out vec4 oColor;
void main() {
  float r = length(vLocal);
  float a = vAlpha * (1.0 - smoothstep(0.25, 1.0, r));
  float d = length(vWorld - uCamPos);
  float f = uFog.z * clamp((d - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
  oColor = vec4(0.10, 0.10, 0.18, a * (1.0 - f));
}
)";

const char* kSpriteVs = R"(#version 300 es
layout(location=0) in vec3 aPos;
layout(location=1) in vec2 aUV;
layout(location=2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vUV = aUV;
  vColor = aColor;
  vWorld = aPos;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kSpriteFs = R"(#version 300 es
precision highp float;
in vec2 vUV;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D uTex;
uniform vec3 uCamPos;
uniform vec4 uFog;
out vec4 oColor;
void main() {
  vec4 c = texture(uTex, vUV) * vColor;
  float d = length(vWorld - uCamPos);
  float f = uFog.z * clamp((d - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
  oColor = vec4(c.rgb, c.a * (1.0 - f));
}
)";

struct DrawItem {
  const Mesh* mesh;
  const Texture2D* texture;
  MeshRenderer* renderer;
  const Material* material;
  uint32_t subMesh;
  uint32_t blend;  // 0 opaque, 1 alpha, 2 additive
  float depth;
};

bool SameBatch(const DrawItem& a, const DrawItem& b) {
  return a.mesh == b.mesh && a.subMesh == b.subMesh && a.texture == b.texture && a.blend == b.blend;
}

struct SpriteRun {
  const Texture2D* texture;
  uint32_t blend;
  uint32_t firstQuad;
  uint32_t quads;
};

}  // namespace

struct RenderSystem::Gl {
  uint32_t device = 0;
  GLuint lit = 0, sky = 0, shadow = 0, sprite = 0;
  struct {
    GLint viewProj, tex, lightDir, lightColor, ambSky, ambGround, camPos, fog, fogColor;
  } litU{};
  struct {
    GLint forward, right, up, horizon, top;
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
  std::vector<DrawItem> opaque, transparent;
  std::vector<float> instances, shadows, sprites;
  std::vector<SpriteRun> spriteRuns;
  std::vector<Bounds> bounds;

  ~Gl() {
    delete spark;
  }
};

// ---------------------------------------------------------------------------

RenderSystem::RenderSystem(Engine& engine) : _engine(engine) {
  _meshRenderers.reserve(1024);
  _cameras.reserve(8);
  _lights.reserve(4);
  _shadows.reserve(64);
  _particleSystems.reserve(128);
  _trails.reserve(16);
  _finished.reserve(16);
  engine.AddSystem(Phase::AfterLateUpdate, this, 100);
  engine.AddSystem(Phase::Render, this);
}

RenderSystem::~RenderSystem() {
  DetachDevice();
  _engine.RemoveSystem(this);
  for (MeshRenderer* r : _meshRenderers) r->_listIndex = -1;
}

RenderSystem& RenderSystem::Get() { return Engine::Get().GetService<RenderSystem>(); }

RenderSystem* RenderSystem::Find() {
  Engine* e = Engine::Find();
  return e ? e->FindService<RenderSystem>() : nullptr;
}

void RenderSystem::Register(MeshRenderer* r) {
  if (r->_listIndex >= 0) return;
  r->_listIndex = static_cast<int32_t>(_meshRenderers.size());
  _meshRenderers.push_back(r);
}

void RenderSystem::Unregister(MeshRenderer* r) {
  const int32_t i = r->_listIndex;
  if (i < 0 || static_cast<size_t>(i) >= _meshRenderers.size() || _meshRenderers[static_cast<size_t>(i)] != r) return;
  MeshRenderer* last = _meshRenderers.back();
  _meshRenderers[static_cast<size_t>(i)] = last;
  last->_listIndex = i;
  _meshRenderers.pop_back();
  r->_listIndex = -1;
}

void RenderSystem::Run(Phase phase) {
  if (phase == Phase::AfterLateUpdate) Simulate();
  else if (phase == Phase::Render && _gl) {
    RenderFrame();
    if (_gl->fbo) WaitForOlderFrame();
  }
}

void RenderSystem::WaitForOlderFrame() {
  Gl& g = *_gl;
  GLsync& older = g.inFlight[g.inFlightSlot];
  if (older) {
    // A second is far beyond any frame: past it the driver is lost, and waiting
    // longer would only hang the game.
    glClientWaitSync(older, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
    glDeleteSync(older);
  }
  older = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  glFlush();
  g.inFlightSlot ^= 1;
}

void RenderSystem::Simulate() {
  const float dt = Time::deltaTime();
  const float now = Time::time();
  for (size_t i = 0; i < _particleSystems.size(); ++i) {
    ParticleSystem* p = _particleSystems[i];
    const bool wasAlive = p->IsAlive();
    p->Simulate(dt);
    if (wasAlive && !p->IsAlive() && p->stopAction != ParticleStopAction::None) _finished.push_back(p);
  }
  for (TrailRenderer* t : _trails) t->Record(now);
  // Stop actions change the lists: run them after the pass.
  for (ParticleSystem* p : _finished) {
    if (p->stopAction == ParticleStopAction::Destroy) Object::Destroy(p->gameObject());
    else p->gameObject()->SetActive(false);
  }
  _finished.clear();
}

bool RenderSystem::GroundHeightBelow(const Vector3& p, const Transform* self, float& height) const {
  bool found = false;
  float best = -1e30f;
  const bool cached = _gl && _gl->bounds.size() == _meshRenderers.size();
  for (size_t i = 0; i < _meshRenderers.size(); ++i) {
    MeshRenderer* r = _meshRenderers[i];
    if (!r->receiveShadows || !r->isVisible()) continue;
    const Bounds b = cached ? _gl->bounds[i] : r->worldBounds();
    if (p.x < b.min.x || p.x > b.max.x || p.z < b.min.z || p.z > b.max.z) continue;
    if (b.max.y > p.y + 0.25f || b.max.y <= best) continue;
    if (self && r->transform()->IsChildOf(self)) continue;
    best = b.max.y;
    found = true;
  }
  if (found) height = best;
  return found;
}

// ---------------------------------------------------------------------------
// Device

bool RenderSystem::AttachDevice(int width, int height) {
  DetachDevice();
  auto gl = std::make_unique<Gl>();
  gl->lit = GpuDevice::LinkProgram(kLitVs, kLitFs, "lit");
  gl->sky = GpuDevice::LinkProgram(kSkyVs, kSkyFs, "sky");
  gl->shadow = GpuDevice::LinkProgram(kShadowVs, kShadowFs, "shadow");
  gl->sprite = GpuDevice::LinkProgram(kSpriteVs, kSpriteFs, "sprite");
  if (!gl->lit || !gl->sky || !gl->shadow || !gl->sprite) {
    Debug::LogError("[Render] the GL context cannot run the renderer; drawing nothing");
    return false;
  }
  gl->device = GpuDevice::Begin();
  auto U = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
  gl->litU = {U(gl->lit, "uViewProj"), U(gl->lit, "uTex"),     U(gl->lit, "uLightDir"),
              U(gl->lit, "uLightColor"), U(gl->lit, "uAmbSky"), U(gl->lit, "uAmbGround"),
              U(gl->lit, "uCamPos"),   U(gl->lit, "uFog"),     U(gl->lit, "uFogColor")};
  gl->skyU = {U(gl->sky, "uForward"), U(gl->sky, "uRight"), U(gl->sky, "uUp"), U(gl->sky, "uHorizon"), U(gl->sky, "uTop")};
  gl->shadowU = {U(gl->shadow, "uViewProj"), U(gl->shadow, "uCamPos"), U(gl->shadow, "uFog")};
  gl->spriteU = {U(gl->sprite, "uViewProj"), U(gl->sprite, "uTex"), U(gl->sprite, "uCamPos"), U(gl->sprite, "uFog")};

  glGenVertexArrays(1, &gl->emptyVao);
  glGenBuffers(1, &gl->instanceVbo);

  // Blob shadows: one quad, instanced.
  glGenVertexArrays(1, &gl->shadowVao);
  glGenBuffers(1, &gl->shadowQuadVbo);
  glGenBuffers(1, &gl->shadowInstVbo);
  glBindVertexArray(gl->shadowVao);
  const float quad[8] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  glBindBuffer(GL_ARRAY_BUFFER, gl->shadowQuadVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, gl->shadowInstVbo);
  for (int a = 0; a < 2; ++a) {
    glEnableVertexAttribArray(1 + a);
    glVertexAttribPointer(1 + a, 4, GL_FLOAT, GL_FALSE, kShadowFloats * 4, reinterpret_cast<void*>(static_cast<uintptr_t>(a * 16)));
    glVertexAttribDivisor(1 + a, 1);
  }

  // Particles and trails: quads written every frame.
  glGenVertexArrays(1, &gl->spriteVao);
  glGenBuffers(1, &gl->spriteVbo);
  glGenBuffers(1, &gl->spriteIbo);
  glBindVertexArray(0);

  // The default particle: a soft round spot.
  gl->spark = new Texture2D(64, 64, Color::clear());
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const float dx = (x + 0.5f) / 32.0f - 1.0f, dy = (y + 0.5f) / 32.0f - 1.0f;
      const float r = std::sqrt(dx * dx + dy * dy);
      const float a = Mathf::Clamp01(1.0f - r);
      gl->spark->SetPixel(x, y, {1, 1, 1, a * a});
    }
  gl->opaque.reserve(1024);
  gl->transparent.reserve(256);
  gl->instances.reserve(1024 * kInstanceFloats);
  gl->shadows.reserve(64 * kShadowFloats);
  gl->sprites.reserve(4096 * kSpriteFloats);
  gl->spriteRuns.reserve(128);
  gl->bounds.reserve(1024);

  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  _deviceName = std::string(renderer ? renderer : "?") + " / " + (version ? version : "?");
  _gl = std::move(gl);
  SetFramebufferSize(width, height);
  return true;
}

void RenderSystem::DetachDevice() {
  if (!_gl) return;
  Gl& g = *_gl;
  SetOffscreenTarget(0, 0);
  GLuint progs[] = {g.lit, g.sky, g.shadow, g.sprite};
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
  _gl.reset();
  GpuDevice::End();
}

void RenderSystem::SetFramebufferSize(int width, int height) {
  _width = std::max(width, 1);
  _height = std::max(height, 1);
  Screen::SetSize(_width, _height);
}

bool RenderSystem::SetOffscreenTarget(int width, int height, int samples) {
  if (!_gl) return false;
  Gl& g = *_gl;
  for (GLsync& f : g.inFlight) {
    if (f) glDeleteSync(f);
    f = nullptr;
  }
  if (g.fbo) {
    glDeleteFramebuffers(1, &g.fbo);
    if (g.resolveFbo != g.fbo) glDeleteFramebuffers(1, &g.resolveFbo);
    GLuint rbs[] = {g.colorRb, g.depthRb, g.resolveRb};
    glDeleteRenderbuffers(3, rbs);
    g.fbo = g.resolveFbo = g.colorRb = g.depthRb = g.resolveRb = 0;
  }
  if (width <= 0 || height <= 0) return true;
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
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
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, g.samples, GL_DEPTH24_STENCIL8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, g.depthRb);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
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
    SetOffscreenTarget(0, 0);
    return false;
  }
  SetFramebufferSize(width, height);
  return true;
}

bool RenderSystem::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!_gl) return false;
  Gl& g = *_gl;
  width = _width;
  height = _height;
  if (g.fbo && g.samples > 0) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.resolveFbo);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, g.fbo ? g.resolveFbo : 0);
  rgba.resize(static_cast<size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // GL rows run bottom-up; images top-down.
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> tmp(row);
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = &rgba[static_cast<size_t>(y) * row];
    uint8_t* b = &rgba[static_cast<size_t>(height - 1 - y) * row];
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  return glGetError() == GL_NO_ERROR;
}

// ---------------------------------------------------------------------------
// Drawing

namespace {

void UploadMesh(const Mesh& m, uint32_t device) {
  Mesh::Gpu& g = m.gpu;
  if (g.device == device && g.version == m.version()) return;
  if (g.device != device) g = {};
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(Vertex)), m.vertices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
               m.indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
  for (int a = 3; a <= 9; ++a) {
    glEnableVertexAttribArray(static_cast<GLuint>(a));
    glVertexAttribDivisor(static_cast<GLuint>(a), 1);
  }
  glBindVertexArray(0);
  g.device = device;
  g.version = m.version();
}

void SetBlend(uint32_t blend) {
  if (blend == 0) {
    glDisable(GL_BLEND);
    return;
  }
  glEnable(GL_BLEND);
  if (blend == 2) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

uint32_t BlendOf(const Material* m) {
  if (m->renderMode == RenderMode::Additive) return 2;
  return m->transparent() ? 1 : 0;
}

// Frustum planes from a view-projection matrix; a box is out when fully behind one.
struct Frustum {
  Vector4 planes[6];
  explicit Frustum(const Matrix4x4& vp) {
    const Matrix4x4 m = glm::transpose(vp);
    planes[0] = m[3] + m[0];
    planes[1] = m[3] - m[0];
    planes[2] = m[3] + m[1];
    planes[3] = m[3] - m[1];
    planes[4] = m[3] + m[2];
    planes[5] = m[3] - m[2];
  }
  bool Visible(const Bounds& b) const {
    const Vector3 c = b.center(), e = b.extents();
    for (const Vector4& p : planes) {
      const float r = e.x * std::fabs(p.x) + e.y * std::fabs(p.y) + e.z * std::fabs(p.z);
      if (glm::dot(Vector3(p), c) + p.w < -r) return false;
    }
    return true;
  }
};

void AppendInstance(std::vector<float>& out, const Matrix4x4& model, const Material& mat) {
  const float* m = &model[0][0];
  out.insert(out.end(), m, m + 16);
  out.insert(out.end(), {mat.color.r, mat.color.g, mat.color.b, mat.color.a});
  if (mat.emissionEnabled()) out.insert(out.end(), {mat.emissionColor.r, mat.emissionColor.g, mat.emissionColor.b, 0});
  else out.insert(out.end(), {0, 0, 0, 0});
  out.insert(out.end(), {Mathf::Clamp01(mat.smoothness), mat.unlit ? 1.0f : 0.0f, 0, 0});
}

void PushQuad(std::vector<float>& out, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
              const Color& ca, const Color& cb, float v0, float v1) {
  // a-b at v0 (left, right), c-d at v1 (right, left)
  const float uv[4][2] = {{0, v0}, {1, v0}, {1, v1}, {0, v1}};
  const Vector3* p[4] = {&a, &b, &c, &d};
  const Color* col[4] = {&ca, &ca, &cb, &cb};
  for (int i = 0; i < 4; ++i)
    out.insert(out.end(), {p[i]->x, p[i]->y, p[i]->z, uv[i][0], uv[i][1], col[i]->r, col[i]->g, col[i]->b, col[i]->a});
}

}  // namespace

void RenderSystem::RenderFrame() {
  if (!_gl) return;
  Gl& g = *_gl;
  _stats = {};
  const uint32_t dev = g.device;
  glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
  glViewport(0, 0, _width, _height);
  glDepthMask(GL_TRUE);
  Camera* cam = Camera::main();
  const Color bg = cam ? cam->backgroundColor : Color::black();
  glClearColor(bg.r, bg.g, bg.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!cam) return;

  const Matrix4x4 view = cam->worldToCameraMatrix();
  const Matrix4x4 proj = cam->projectionMatrix();
  const Matrix4x4 viewProj = proj * view;
  const Vector3 camPos = cam->transform()->position();
  const Frustum frustum(viewProj);
  const RenderSettings& rs = settings;
  const float fog[4] = {rs.fogStartDistance, rs.fogEndDistance, rs.fog ? 1.0f : 0.0f, 0};

  // Collect.
  g.opaque.clear();
  g.transparent.clear();
  g.bounds.resize(_meshRenderers.size());
  const Vector3 camFwd = cam->transform()->forward();
  for (size_t i = 0; i < _meshRenderers.size(); ++i) {
    MeshRenderer* r = _meshRenderers[i];
    const Mesh* mesh = r->mesh();
    g.bounds[i] = mesh ? r->worldBounds() : Bounds{};
    if (!mesh || !r->isVisible() || mesh->indices.empty()) continue;
    if (!frustum.Visible(g.bounds[i])) {
      ++_stats.culled;
      continue;
    }
    const auto& mats = r->sharedMaterials();
    const int slots = mesh->subMeshCount();
    const float depth = glm::dot(g.bounds[i].center() - camPos, camFwd);
    for (int s = 0; s < slots; ++s) {
      const Material* mat = mats.empty() ? nullptr : mats[std::min(static_cast<size_t>(s), mats.size() - 1)].get();
      if (!mat) continue;
      const Texture2D* tex = mat->mainTexture ? mat->mainTexture.get() : Texture2D::white();
      const DrawItem item{mesh, tex, r, mat, static_cast<uint32_t>(s), BlendOf(mat), depth};
      (item.blend == 0 ? g.opaque : g.transparent).push_back(item);
    }
  }
  std::sort(g.opaque.begin(), g.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.subMesh != b.subMesh) return a.subMesh < b.subMesh;
    if (a.texture != b.texture) return a.texture < b.texture;
    return a.depth < b.depth;  // front to back inside a batch
  });
  std::sort(g.transparent.begin(), g.transparent.end(),
            [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });

  // Instance data for both passes, in draw order, in one buffer.
  g.instances.clear();
  for (const DrawItem& it : g.opaque) AppendInstance(g.instances, it.renderer->transform()->localToWorldMatrix(), *it.material);
  for (const DrawItem& it : g.transparent)
    AppendInstance(g.instances, it.renderer->transform()->localToWorldMatrix(), *it.material);
  glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
  if (g.instances.size() > g.instanceCap) {
    g.instanceCap = std::max(g.instances.size(), g.instanceCap * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.instanceCap * 4), nullptr, GL_STREAM_DRAW);
  }
  if (!g.instances.empty())
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(g.instances.size() * 4), g.instances.data());

  // Lit program state.
  glUseProgram(g.lit);
  glUniformMatrix4fv(g.litU.viewProj, 1, GL_FALSE, &viewProj[0][0]);
  glUniform1i(g.litU.tex, 0);
  Light* light = sun();
  const Vector3 ldir = light ? light->transform()->forward() : glm::normalize(Vector3(-0.3f, -1.0f, 0.4f));
  const Color lc = light ? light->color * light->intensity : Color(0.9f, 0.9f, 0.9f, 1);
  glUniform3f(g.litU.lightDir, ldir.x, ldir.y, ldir.z);
  glUniform3f(g.litU.lightColor, lc.r, lc.g, lc.b);
  glUniform3f(g.litU.ambSky, rs.ambientSkyColor.r, rs.ambientSkyColor.g, rs.ambientSkyColor.b);
  glUniform3f(g.litU.ambGround, rs.ambientGroundColor.r, rs.ambientGroundColor.g, rs.ambientGroundColor.b);
  glUniform3f(g.litU.camPos, camPos.x, camPos.y, camPos.z);
  glUniform4fv(g.litU.fog, 1, fog);
  glUniform3f(g.litU.fogColor, rs.fogColor.r, rs.fogColor.g, rs.fogColor.b);
  glActiveTexture(GL_TEXTURE0);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Meshes wind counter-clockwise around their outward normal; the view's z flip
  // (the world is left-handed, GL is not) turns that clockwise on screen.
  glFrontFace(GL_CW);

  auto drawRuns = [&](const std::vector<DrawItem>& items, size_t instanceBase) {
    size_t i = 0;
    while (i < items.size()) {
      size_t j = i + 1;
      while (j < items.size() && SameBatch(items[i], items[j])) ++j;
      const DrawItem& it = items[i];
      UploadMesh(*it.mesh, dev);
      glBindVertexArray(it.mesh->gpu.vao);
      glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
      const size_t base = (instanceBase + i) * kInstanceFloats * 4;
      for (int a = 0; a < 7; ++a)
        glVertexAttribPointer(static_cast<GLuint>(3 + a), 4, GL_FLOAT, GL_FALSE, kInstanceFloats * 4,
                              reinterpret_cast<void*>(static_cast<uintptr_t>(base + static_cast<size_t>(a) * 16)));
      GpuDevice::BindTexture(it.texture, dev);
      SetBlend(it.blend);
      const SubMesh sm = it.mesh->GetSubMesh(static_cast<int>(it.subMesh));
      const GLsizei n = static_cast<GLsizei>(j - i);
      glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sm.indexCount), GL_UNSIGNED_INT,
                              reinterpret_cast<void*>(static_cast<uintptr_t>(sm.indexStart) * 4), n);
      ++_stats.drawCalls;
      _stats.instances += n;
      _stats.triangles += static_cast<int>(sm.indexCount / 3) * n;
      i = j;
    }
  };
  drawRuns(g.opaque, 0);

  // Sky: after the opaque pass, so that it only shades what nothing covers. The
  // horizon takes the fog colour and distant objects melt into it.
  {
    glUseProgram(g.sky);
    const Transform* ct = cam->transform();
    const float ty = std::tan(0.5f * Mathf::Clamp(cam->fieldOfView, 0.01f, 179.0f) * Mathf::Deg2Rad);
    const float tx = ty * cam->aspect();
    const Vector3 f = ct->forward(), r = ct->right() * tx, u = ct->up() * ty;
    glUniform3f(g.skyU.forward, f.x, f.y, f.z);
    glUniform3f(g.skyU.right, r.x, r.y, r.z);
    glUniform3f(g.skyU.up, u.x, u.y, u.z);
    const Color horizon = rs.fog ? rs.fogColor : bg;
    glUniform3f(g.skyU.horizon, horizon.r, horizon.g, horizon.b);
    glUniform3f(g.skyU.top, rs.skyTopColor.r, rs.skyTopColor.g, rs.skyTopColor.b);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    SetBlend(0);
    glBindVertexArray(g.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glEnable(GL_CULL_FACE);
    ++_stats.drawCalls;
  }

  // Blob shadows over the opaque ground, under everything see-through.
  g.shadows.clear();
  // The blob slides away from the sun as the body rises, as a real shadow would.
  const Vector2 sunSlide = Vector2(ldir.x, ldir.z) / std::max(-ldir.y, 0.35f);
  for (BlobShadow* s : _shadows) {
    const Vector3 p = s->transform()->position();
    float ground = 0;
    if (!GroundHeightBelow(p, s->transform(), ground)) continue;
    const float h = std::max(p.y - ground, 0.0f);
    const float k = 1.0f - Mathf::Clamp01(h / std::max(s->fadeHeight, 1e-3f));
    if (k <= 0) continue;
    const Vector2 c = Vector2(p.x, p.z) + sunSlide * (h * 0.8f);
    g.shadows.insert(g.shadows.end(), {c.x, ground + 0.01f, c.y, s->size * (0.6f + 0.4f * k), s->opacity * k, 0, 0, 0});
  }
  if (!g.shadows.empty()) {
    glUseProgram(g.shadow);
    glUniformMatrix4fv(g.shadowU.viewProj, 1, GL_FALSE, &viewProj[0][0]);
    glUniform3f(g.shadowU.camPos, camPos.x, camPos.y, camPos.z);
    glUniform4fv(g.shadowU.fog, 1, fog);
    glBindBuffer(GL_ARRAY_BUFFER, g.shadowInstVbo);
    if (g.shadows.size() > g.shadowCap) {
      g.shadowCap = std::max(g.shadows.size(), g.shadowCap * 2);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.shadowCap * 4), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(g.shadows.size() * 4), g.shadows.data());
    glBindVertexArray(g.shadowVao);
    SetBlend(1);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    glDisable(GL_CULL_FACE);
    glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, static_cast<GLsizei>(g.shadows.size() / kShadowFloats));
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    ++_stats.drawCalls;
  }

  // See-through meshes, far to near, without writing depth.
  if (!g.transparent.empty()) {
    glUseProgram(g.lit);
    glDepthMask(GL_FALSE);
    drawRuns(g.transparent, g.opaque.size());
  }

  // Particles and trails: camera-facing quads in one buffer.
  g.sprites.clear();
  g.spriteRuns.clear();
  const Vector3 camRight = Vector3(view[0][0], view[1][0], view[2][0]);
  const Vector3 camUp = Vector3(view[0][1], view[1][1], view[2][1]);
  for (ParticleSystem* ps : _particleSystems) {
    if (ps->particleCount() == 0) continue;
    const uint32_t first = static_cast<uint32_t>(g.sprites.size() / (4 * kSpriteFloats));
    const bool local = ps->simulationSpace == ParticleSimulationSpace::Local;
    const Matrix4x4& world = ps->transform()->localToWorldMatrix();
    const Material* mat = ps->material.get();
    const Color tint = mat ? mat->color : Color::white();
    const Particle* parts = ps->particles();
    for (int i = 0; i < ps->particleCount(); ++i) {
      const Particle& p = parts[i];
      const float t = p.lifetime > 0 ? Mathf::Clamp01(p.age / p.lifetime) : 1.0f;
      Color c = p.color * tint;
      if (ps->colorOverLifetime) c = c * Color::Lerp(Color::white(), ps->endColor, t);
      float size = p.size;
      if (ps->sizeOverLifetime) size *= Mathf::LerpUnclamped(1.0f, ps->endSize, t);
      const Vector3 centre = local ? Vector3(world * Vector4(p.position, 1.0f)) : p.position;
      const float cr = std::cos(p.rotation) * size * 0.5f, sr = std::sin(p.rotation) * size * 0.5f;
      const Vector3 ax = camRight * cr + camUp * sr, ay = camUp * cr - camRight * sr;
      PushQuad(g.sprites, centre - ax - ay, centre + ax - ay, centre + ax + ay, centre - ax + ay, c, c, 0, 1);
    }
    const uint32_t quads = static_cast<uint32_t>(g.sprites.size() / (4 * kSpriteFloats)) - first;
    const Texture2D* tex = mat && mat->mainTexture ? mat->mainTexture.get() : g.spark;
    g.spriteRuns.push_back({tex, mat ? std::max(BlendOf(mat), 1u) : 1u, first, quads});
    _stats.particles += ps->particleCount();
  }
  for (TrailRenderer* tr : _trails) {
    if (!tr->isVisible() || tr->positionCount() < 2) continue;
    const uint32_t first = static_cast<uint32_t>(g.sprites.size() / (4 * kSpriteFloats));
    const Material* mat = tr->sharedMaterial();
    const Color tint = mat ? mat->color : Color::white();
    const int n = tr->positionCount();
    for (int i = 0; i + 1 < n; ++i) {
      const Vector3 a = tr->GetPosition(i), b = tr->GetPosition(i + 1);
      const float ta = Mathf::Clamp01(tr->PointAge(i) / std::max(tr->time, 1e-3f));
      const float tb = Mathf::Clamp01(tr->PointAge(i + 1) / std::max(tr->time, 1e-3f));
      Vector3 side = glm::cross(b - a, camPos - a);
      const float len = glm::length(side);
      if (len < 1e-6f) continue;
      side /= len;
      const float wa = Mathf::LerpUnclamped(tr->startWidth, tr->endWidth, ta) * 0.5f;
      const float wb = Mathf::LerpUnclamped(tr->startWidth, tr->endWidth, tb) * 0.5f;
      const Color ca = Color::Lerp(tr->startColor, tr->endColor, ta) * tint;
      const Color cb = Color::Lerp(tr->startColor, tr->endColor, tb) * tint;
      PushQuad(g.sprites, a - side * wa, a + side * wa, b + side * wb, b - side * wb, ca, cb, 0.5f, 0.5f);
    }
    const uint32_t quads = static_cast<uint32_t>(g.sprites.size() / (4 * kSpriteFloats)) - first;
    const Texture2D* tex = mat && mat->mainTexture ? mat->mainTexture.get() : Texture2D::white();
    if (quads) g.spriteRuns.push_back({tex, mat ? std::max(BlendOf(mat), 1u) : 1u, first, quads});
  }
  if (!g.spriteRuns.empty()) {
    const size_t quads = g.sprites.size() / (4 * kSpriteFloats);
    glBindVertexArray(g.spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.spriteVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.spriteIbo);
    if (quads > g.spriteCapQuads) {
      // Room for a few busy effects from the start, so steady frames never grow it.
      g.spriteCapQuads = std::max({quads, g.spriteCapQuads * 2, size_t{2048}});
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.spriteCapQuads * 4 * kSpriteFloats * 4), nullptr,
                   GL_STREAM_DRAW);
      std::vector<uint32_t> idx(g.spriteCapQuads * 6);  // only when the capacity grows
      for (uint32_t q = 0; q < g.spriteCapQuads; ++q) {
        const uint32_t b = q * 4;
        const uint32_t quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
        std::copy(quad, quad + 6, &idx[q * 6]);
      }
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kSpriteFloats * 4, nullptr);
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kSpriteFloats * 4, reinterpret_cast<void*>(12));
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, kSpriteFloats * 4, reinterpret_cast<void*>(20));
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(g.sprites.size() * 4), g.sprites.data());
    glUseProgram(g.sprite);
    glUniformMatrix4fv(g.spriteU.viewProj, 1, GL_FALSE, &viewProj[0][0]);
    glUniform1i(g.spriteU.tex, 0);
    glUniform3f(g.spriteU.camPos, camPos.x, camPos.y, camPos.z);
    glUniform4fv(g.spriteU.fog, 1, fog);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    for (const SpriteRun& run : g.spriteRuns) {
      GpuDevice::BindTexture(run.texture, dev);
      SetBlend(run.blend);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.quads * 6), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(run.firstQuad) * 24));
      ++_stats.drawCalls;
    }
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

void RenderSystem::Finish() {
  if (_gl) glFinish();
}

bool WritePng(const std::string& path, const uint8_t* rgba, int width, int height) {
  if (!rgba || width <= 0 || height <= 0 || !stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4)) {
    Debug::LogError("[Render] cannot write image " + path);
    return false;
  }
  return true;
}

}  // namespace engine
