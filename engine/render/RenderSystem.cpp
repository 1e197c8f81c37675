// The render system as a service: registration of what draws, the per-frame
// particle and trail simulation, and the ground height blob shadows sit on. The
// device, the shaders and the frame's passes live beside it in Render*.cpp.
#include "engine/render/RenderSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/detail/RenderSystemGl.h"

namespace engine {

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
  // Renderers can outlive this system. One left with an old index would be taken for registered,
  // and a later Register would return without adding it.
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
  // Filling the gap with the last entry makes removal constant-time but changes the list's order.
  // When r is itself the last entry, the index written to it here is replaced by the -1 below, so
  // that assignment has to stay at the end.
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
    if (_gl->fbo || _fenceFrames) WaitForOlderFrame();
  }
}

void RenderSystem::Simulate() {
  const float dt = Time::deltaTime();
  const float now = Time::time();
  for (size_t i = 0; i < _particleSystems.size(); ++i) {
    ParticleSystem* p = _particleSystems[i];
    // Comparing alive before and after the step catches the one frame in which a system ends, so
    // its stop action does not run again on every later frame.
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

// The answer is the top of a renderer's bounding box, not a point on its mesh, so a slope counts
// as high as its highest point. `height` is left untouched when nothing is found.
bool RenderSystem::GroundHeightBelow(const Vector3& p, const Transform* self, float& height) const {
  bool found = false;
  float best = -1e30f;
  const bool cached = _gl && _gl->bounds.size() == _meshRenderers.size();
  for (size_t i = 0; i < _meshRenderers.size(); ++i) {
    MeshRenderer* r = _meshRenderers[i];
    if (!r->receiveShadows || !r->isVisible()) continue;
    const Bounds b = cached ? _gl->bounds[i] : r->worldBounds();
    if (p.x < b.min.x || p.x > b.max.x || p.z < b.min.z || p.z > b.max.z) continue;
    // The 0.25 margin lets a point slightly sunk into a floor still find it: with p.y at 1.0, a
    // top at 1.2 counts and one at 1.3 does not. Only a box higher than the best so far goes on to
    // the hierarchy test.
    if (b.max.y > p.y + 0.25f || b.max.y <= best) continue;
    if (self && r->transform()->IsChildOf(self)) continue;
    best = b.max.y;
    found = true;
  }
  if (found) height = best;
  return found;
}

}  // namespace engine
