// RenderSystem: the per-engine renderer. Components register here when enabled
// (cameras, lights, mesh renderers, blob shadows, particle systems, trails); every
// frame it simulates particles and trails (after LateUpdate) and, when a GL ES 3
// context is attached, draws the main camera's view on Phase::Render. Headless
// engines never attach one: the lists and the camera maths still work, nothing is
// drawn and no GL call is made.
//
// Draw order: sky gradient, opaque meshes batched by (mesh, texture) and drawn
// instanced, blob shadows, transparent meshes back to front, particles and trails.
// All per-frame storage is reused, so a steady frame allocates nothing.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"

namespace engine {

struct RenderStats {
  int drawCalls = 0;
  int instances = 0;    // mesh instances drawn
  int culled = 0;       // mesh renderers outside the view
  int particles = 0;
  int triangles = 0;
};

class RenderSystem final : public Service, public System {
 public:
  explicit RenderSystem(Engine& engine);
  ~RenderSystem() override;

  // The running engine's render system, made on first use; Find() never makes one and is
  // null without an engine or before first use.
  static RenderSystem& Get();
  static RenderSystem* Find();

  RenderSettings settings;

  // A GL ES 3.0 context is current: make shaders and buffers, then draw into the
  // default framebuffer of width x height pixels. False (with a log line) if the context
  // cannot run our shaders.
  bool AttachDevice(int width, int height);
  void DetachDevice();
  bool hasDevice() const { return _gl != nullptr; }
  // The window's drawable changed size (pixels).
  void SetFramebufferSize(int width, int height);
  // Draw into an image of width x height pixels instead (screenshots, image tests);
  // `samples` > 1 smooths edges. Width 0 goes back to the framebuffer.
  bool SetOffscreenTarget(int width, int height, int samples = 4);
  // Fences every frame, as an image target is: for a surface whose swaps nothing
  // holds back (a window on a driver that shows nothing), so frames cannot pile up.
  void SetFrameFence(bool on) { _fenceFrames = on; }
  bool frameFence() const { return _fenceFrames; }
  // The last frame of the offscreen target, RGBA, top row first; its size in pixels.
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);
  // Size of what is drawn into, in pixels.
  int targetWidth() const { return _width; }
  int targetHeight() const { return _height; }
  const std::string& deviceName() const { return _deviceName; }

  // Draws one frame now (the Render phase does this).
  void RenderFrame();
  // Waits until the GPU has finished every frame so far (benchmarks, screenshots).
  void Finish();
  const RenderStats& stats() const { return _stats; }

  void Run(Phase phase) override;

  // Registration, by the components themselves.
  void Register(MeshRenderer* r);
  void Unregister(MeshRenderer* r);
  void Register(Camera* c) { Add(_cameras, c); }
  void Unregister(Camera* c) { Erase(_cameras, c); }
  void Register(Light* l) { Add(_lights, l); }
  void Unregister(Light* l) { Erase(_lights, l); }
  void Register(BlobShadow* s) { Add(_shadows, s); }
  void Unregister(BlobShadow* s) { Erase(_shadows, s); }
  void Register(ParticleSystem* p) { Add(_particleSystems, p); }
  void Unregister(ParticleSystem* p) { Erase(_particleSystems, p); }
  void Register(TrailRenderer* t) { Add(_trails, t); }
  void Unregister(TrailRenderer* t) { Erase(_trails, t); }

  const std::vector<Camera*>& cameras() const { return _cameras; }
  const std::vector<MeshRenderer*>& meshRenderers() const { return _meshRenderers; }
  const std::vector<ParticleSystem*>& particleSystems() const { return _particleSystems; }
  Light* sun() const { return _lights.empty() ? nullptr : _lights.front(); }

  // World height in metres of the top of the shadow-receiving surface below `p` (world
  // metres, ignoring `self`'s own objects); false when nothing lies below.
  bool GroundHeightBelow(const Vector3& p, const Transform* self, float& height) const;

  struct Gl;

 private:
  template <class T>
  static void Add(std::vector<T*>& v, T* x) {
    for (T* y : v)
      if (y == x) return;
    v.push_back(x);
  }
  template <class T>
  static void Erase(std::vector<T*>& v, T* x) {
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i] == x) {
        v.erase(v.begin() + static_cast<long>(i));
        return;
      }
  }
  void Simulate();
  // Drawing into an image: waits for the frame before last, then fences this one.
  void WaitForOlderFrame();

  Engine& _engine;
  bool _fenceFrames = false;
  std::vector<MeshRenderer*> _meshRenderers;
  std::vector<Camera*> _cameras;
  std::vector<Light*> _lights;
  std::vector<BlobShadow*> _shadows;
  std::vector<ParticleSystem*> _particleSystems;
  std::vector<TrailRenderer*> _trails;
  std::vector<ParticleSystem*> _finished;
  std::unique_ptr<Gl> _gl;
  std::string _deviceName;
  int _width = 0, _height = 0;
  RenderStats _stats;
};

}  // namespace engine
