/*
 * Emits and moves particles, and records the points of trails behind moving objects. Enabling
 * either component registers it with the render system, and disabling takes it out again. Live
 * particles fill the front of a fixed store: Simulate first ages and moves them, then runs the
 * clock that decides how many Spawn adds, so stopping a system ends emission while its particles
 * carry on. Trails keep their points in a ring, from which Record drops the expired ones before
 * adding the current position.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"

namespace engine {

PR_REGISTER(ParticleSystem)
PR_REGISTER(TrailRenderer)

namespace {
// Effects draw their own random numbers so that they never shift the game's stream.
struct EffectRandom {
  // Must not be zero: the shifts and xors below would then return zero for good.
  uint32_t s = 0x9E3779B9u;
  float Value() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<float>(s >> 8) / 16777216.0f;
  }
  float Range(const Vector2& r) { return r.x + (r.y - r.x) * Value(); }
  Vector3 OnSphere() {
    const float z = Value() * 2 - 1, a = Value() * 2 * Mathf::PI, r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
  }
};
EffectRandom g_random;
}  // namespace

void ParticleSystem::DeclareFields(FieldBuilder<ParticleSystem>& f) {
  f.Field("duration", &ParticleSystem::duration)
      .Field("looping", &ParticleSystem::looping)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("startDelay", &ParticleSystem::startDelay)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("startColor2", &ParticleSystem::startColor2)
      .Field("gravityModifier", &ParticleSystem::gravityModifier)
      .Field("damping", &ParticleSystem::damping)
      .Field("simulationSpace", &ParticleSystem::simulationSpace)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("rateOverTime", &ParticleSystem::rateOverTime)
      .Field("bursts", &ParticleSystem::bursts)
      .Field("shape", &ParticleSystem::shape)
      .Field("shapeRadius", &ParticleSystem::shapeRadius)
      .Field("shapeAngle", &ParticleSystem::shapeAngle)
      .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
      .Field("endColor", &ParticleSystem::endColor)
      .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
      .Field("endSize", &ParticleSystem::endSize)
      .Field("stopAction", &ParticleSystem::stopAction)
      .Field("material", &ParticleSystem::material);
}

// Sizes the store to maxParticles, held to 1 to 100000. Shrinking drops the particles past the new
// end: from 200 to 50 with 120 alive, the first 50 stay.
void ParticleSystem::Reserve() {
  const size_t cap = static_cast<size_t>(std::clamp(maxParticles, 1, 100000));
  if (_particles.size() != cap) {
    _particles.resize(cap);
    _count = std::min(_count, static_cast<int>(cap));
  }
}

void ParticleSystem::Awake() {
  Reserve();
  if (playOnAwake) {
    _playing = _emitting = true;
    // Tells the EngineEnable that follows that this start has been made, so it does not restart
    // the system.
    _awakePlayed = true;
  }
}

void ParticleSystem::EngineEnable() {
  if (Engine* e = Engine::Find()) e->GetService<RenderSystem>().Register(this);
  // Re-enabling an effect object plays it again, as effect objects expect.
  if (playOnAwake && !_awakePlayed) Play(false);
  _awakePlayed = false;
  Behaviour::EngineEnable();
}

void ParticleSystem::EngineDisable() {
  if (Engine* e = Engine::Find())
    if (auto* rs = e->FindService<RenderSystem>()) rs->Unregister(this);
  Behaviour::EngineDisable();
}

// Rewinds the clock, the bursts and the carried fraction of a particle, but keeps live particles.
// The other systems get false, so none of them searches its own children again.
void ParticleSystem::Play(bool withChildren) {
  Reserve();
  _playing = _emitting = true;
  _time = 0;
  _emitAccumulator = 0;
  _nextBurst = 0;
  if (withChildren && gameObject()) {
    std::vector<ParticleSystem*> all;
    gameObject()->GetComponentsInChildren(all, false);
    for (ParticleSystem* p : all)
      if (p != this) p->Play(false);
  }
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
  _emitting = false;
  _playing = false;
  if (clear) _count = 0;
  if (withChildren && gameObject()) {
    std::vector<ParticleSystem*> all;
    gameObject()->GetComponentsInChildren(all, true);
    for (ParticleSystem* p : all)
      if (p != this) p->Stop(false, clear);
  }
}

void ParticleSystem::Clear(bool withChildren) {
  _count = 0;
  if (withChildren && gameObject()) {
    std::vector<ParticleSystem*> all;
    gameObject()->GetComponentsInChildren(all, true);
    for (ParticleSystem* p : all)
      if (p != this) p->Clear(false);
  }
}

// Adds one particle at the end of the live range, or silently none when the store is full. Callers
// run Reserve first, since an empty store takes nothing.
void ParticleSystem::Spawn(const Matrix4x4& world) {
  if (_count >= static_cast<int>(_particles.size())) return;
  Particle& p = _particles[static_cast<size_t>(_count++)];
  Vector3 pos{0, 0, 0}, dir{0, 0, 1};
  switch (shape) {
    case ParticleShape::Sphere:
    case ParticleShape::Hemisphere: {
      dir = g_random.OnSphere();
      if (shape == ParticleShape::Hemisphere && dir.z < 0) dir.z = -dir.z;
      pos = dir * (shapeRadius * g_random.Value());
      break;
    }
    case ParticleShape::Cone: {
      const float a = g_random.Value() * 2 * Mathf::PI;
      // The square root spreads points evenly over the disc. The lean grows with r: at a
      // shapeAngle of 45, spread is 1, so the rim leaves at 45 degrees and r = 0.5 at about 27.
      const float r = std::sqrt(g_random.Value());
      const float spread = std::tan(Mathf::Clamp(shapeAngle, 0.0f, 89.0f) * Mathf::Deg2Rad);
      pos = Vector3(std::cos(a), std::sin(a), 0) * (r * shapeRadius);
      dir = glm::normalize(Vector3(std::cos(a) * r * spread, std::sin(a) * r * spread, 1));
      break;
    }
    case ParticleShape::Point: dir = g_random.OnSphere(); break;
  }
  const float speed = g_random.Range(startSpeed);
  if (simulationSpace == ParticleSimulationSpace::World) {
    // w = 1 applies the object's translation, w = 0 leaves it out of the direction. Normalizing
    // takes the object's scale out of the speed, and the tiny offset avoids a division by zero
    // when that scale is zero.
    p.position = Vector3(world * Vector4(pos, 1));
    p.velocity = glm::normalize(Vector3(world * Vector4(dir, 0)) + Vector3(1e-9f)) * speed;
  } else {
    p.position = pos;
    p.velocity = dir * speed;
  }
  p.age = 0;
  p.lifetime = std::max(g_random.Range(startLifetime), 1e-3f);
  p.size = g_random.Range(startSize);
  p.rotation = g_random.Value() * 2 * Mathf::PI;
  p.color = Color::Lerp(startColor, startColor2, g_random.Value());
}

void ParticleSystem::Emit(int count) {
  Reserve();
  const Matrix4x4& world = transform()->localToWorldMatrix();
  for (int i = 0; i < count; ++i) Spawn(world);
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  Reserve();  // maxParticles may have changed since the last frame
  // Age and move what is alive; the dead are replaced by the last one.
  Vector3 gravity = Vector3(0, -9.81f, 0) * gravityModifier;
  // Gravity points down in the world, so a rotated local system needs it in its own axes.
  if (simulationSpace == ParticleSimulationSpace::Local && gameObject())
    gravity = transform()->InverseTransformDirection(gravity);
  // With damping 2 and a step of 0.1 s, 0.8 of the velocity stays; the floor at 0 keeps a long
  // step from reversing it.
  const float keep = damping > 0 ? std::max(0.0f, 1.0f - damping * dt) : 1.0f;
  for (int i = 0; i < _count;) {
    Particle& p = _particles[static_cast<size_t>(i)];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // i stays put, because the particle moved into this slot has not been stepped yet.
      p = _particles[static_cast<size_t>(--_count)];
      continue;
    }
    p.velocity = (p.velocity + gravity * dt) * keep;
    p.position += p.velocity * dt;
    ++i;
  }
  if (!_playing) return;
  const float before = _time;
  _time += dt;
  const float t0 = before - startDelay, t1 = _time - startDelay;
  if (t1 < 0) return;
  if (_emitting) {
    const Matrix4x4& world = transform()->localToWorldMatrix();
    // Bursts are listed in time order; each fires once per cycle.
    for (; _nextBurst < bursts.size() && bursts[_nextBurst].time <= t1; ++_nextBurst)
      for (int k = 0; k < bursts[_nextBurst].count; ++k) Spawn(world);
    // Only time after the start delay counts. At 10 a second, a step of 0.016 s adds 0.16, so the
    // seventh step spawns one particle and carries 0.12 on.
    _emitAccumulator += rateOverTime * (t1 - std::max(t0, 0.0f));
    while (_emitAccumulator >= 1.0f) {
      _emitAccumulator -= 1.0f;
      Spawn(world);
    }
  }
  if (t1 >= duration) {
    if (looping) {
      // Keeps the overshoot and leaves the delay out of later loops: with a delay of 0.5 and a
      // duration of 2, 2.51 becomes 0.51, which is 0.01 into the next loop.
      _time -= duration;
      _nextBurst = 0;
    } else {
      _emitting = false;
      if (_count == 0) _playing = false;
    }
  }
  if (!_emitting && _count == 0) _playing = false;
}

// ---------------------------------------------------------------------------

void TrailRenderer::DeclareFields(FieldBuilder<TrailRenderer>& f) {
  f.Field("time", &TrailRenderer::time)
      .Field("startWidth", &TrailRenderer::startWidth)
      .Field("endWidth", &TrailRenderer::endWidth)
      .Field("startColor", &TrailRenderer::startColor)
      .Field("endColor", &TrailRenderer::endColor)
      .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
      .Field("emitting", &TrailRenderer::emitting);
}

void TrailRenderer::EngineEnable() {
  if (Engine* e = Engine::Find()) e->GetService<RenderSystem>().Register(this);
  _count = 0;
  Renderer::EngineEnable();
}

void TrailRenderer::EngineDisable() {
  if (Engine* e = Engine::Find())
    if (auto* rs = e->FindService<RenderSystem>()) rs->Unregister(this);
  Renderer::EngineDisable();
}

// Index 0 is the newest point (the object itself), the last the oldest.
Vector3 TrailRenderer::GetPosition(int i) const {
  // i must be below _count. With _head 250 and _count 10, point 0 is slot 259 % 256 = 3 and point
  // 9 is slot 250.
  const int idx = (_head + _count - 1 - i) % kCapacity;
  return _points[idx].p;
}

float TrailRenderer::PointAge(int i) const {
  const int idx = (_head + _count - 1 - i) % kCapacity;
  // Age is measured at the last Record, not at the time of this call.
  return _now - _points[idx].t;
}

void TrailRenderer::Record(float now) {
  _now = now;
  // Drop what has outlived the trail.
  while (_count > 0 && now - _points[_head].t > time) {
    _head = (_head + 1) % kCapacity;
    --_count;
  }
  if (!emitting || !isActiveAndEnabled()) return;
  const Vector3 p = transform()->position();
  // The newest point follows the object until it is far enough from the one
  // before it to become a fixed point of the trail.
  if (_count >= 2) {
    const int newest = (_head + _count - 1) % kCapacity;
    const int before = (_head + _count - 2) % kCapacity;
    // With a distance of 0.1 and steps of 0.04 from a point at 0, the newest point moves from 0.04
    // to 0.08; at 0.12 it stays at 0.08 and a new one is added.
    if (glm::length(p - _points[before].p) < minVertexDistance) {
      _points[newest] = {p, now};
      return;
    }
  }
  // A full ring gives up its oldest point early, or the new one would overwrite it while _head
  // still pointed there.
  if (_count == kCapacity) {
    _head = (_head + 1) % kCapacity;
    --_count;
  }
  _points[(_head + _count) % kCapacity] = {p, now};
  ++_count;
}

}  // namespace engine
