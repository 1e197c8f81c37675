// ParticleSystem: the effect templates' sparks, puffs and confetti. Bursts and a
// continuous rate, random lifetime/speed/size in ranges, colour and size over life,
// gravity, world or local simulation space. Simulated once per frame after the
// updates (game time), drawn as camera-facing quads; the particle store is sized
// once (`maxParticles`), so a playing effect allocates nothing per frame.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace engine {

enum class ParticleSimulationSpace { Local, World };
template <>
struct EnumNames<ParticleSimulationSpace> {
  static constexpr const char* names[] = {"Local", "World"};
};
enum class ParticleShape { Sphere, Hemisphere, Cone, Point };
template <>
struct EnumNames<ParticleShape> {
  static constexpr const char* names[] = {"Sphere", "Hemisphere", "Cone", "Point"};
};
enum class ParticleStopAction { None, Disable, Destroy };
template <>
struct EnumNames<ParticleStopAction> {
  static constexpr const char* names[] = {"None", "Disable", "Destroy"};
};

struct ParticleBurst {
  float time = 0;  // seconds into the system's loop, after the start delay
  int count = 10;
  static void DeclareFields(FieldBuilder<ParticleBurst>& f) {
    f.Field("time", &ParticleBurst::time).Field("count", &ParticleBurst::count);
  }
};

struct Particle {
  Vector3 position;  // metres, in the system's simulation space
  Vector3 velocity;  // metres per second, in the same space
  float age;         // seconds
  float lifetime;    // seconds
  float size;        // metres across
  float rotation;    // radians, about the view axis
  Color color;
};

class ParticleSystem : public Behaviour {
  PR_OBJECT(ParticleSystem, Behaviour)
  ParticleSystem() = default;

  float duration = 2.0f;  // seconds of one loop
  bool looping = true;
  bool playOnAwake = true;
  float startDelay = 0.0f;            // seconds
  Vector2 startLifetime{1.0f, 1.0f};  // min, max seconds
  Vector2 startSpeed{2.0f, 4.0f};     // min, max metres per second
  Vector2 startSize{0.2f, 0.4f};      // min, max metres across
  Color startColor = Color::white();
  Color startColor2 = Color::white();  // each particle picks between the two
  float gravityModifier = 0.0f;  // multiple of 9.81 metres per second squared, downwards
  float damping = 0.0f;  // fraction of speed lost per second
  ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
  int maxParticles = 200;
  float rateOverTime = 10.0f;  // particles per second
  std::vector<ParticleBurst> bursts;
  ParticleShape shape = ParticleShape::Cone;
  float shapeRadius = 0.2f;  // metres
  float shapeAngle = 25.0f;  // cone half-angle, degrees
  bool colorOverLifetime = false;
  Color endColor{1, 1, 1, 0};  // multiplies the start colour at the end of life
  bool sizeOverLifetime = false;
  float endSize = 0.0f;  // factor on the start size at the end of life
  ParticleStopAction stopAction = ParticleStopAction::None;
  Ref<Material> material;  // none: a soft round spark, additive

  // Starts (or restarts) this system and, by default, the ones below it.
  void Play(bool withChildren = true);
  // Stops emitting; live particles run out unless `clear`.
  void Stop(bool withChildren = true, bool clear = false);
  void Clear(bool withChildren = true);
  // Emits `count` particles now, whether playing or not.
  void Emit(int count);
  bool isPlaying() const { return _playing; }
  bool isEmitting() const { return _playing && _emitting; }
  bool IsAlive() const { return _playing || _count > 0; }
  int particleCount() const { return _count; }
  const Particle* particles() const { return _particles.data(); }
  // Seconds into the current loop, the start delay included.
  float time() const { return _time; }

  // One simulation step of `dt` seconds (the render system calls it every frame).
  void Simulate(float dt);

  static void DeclareFields(FieldBuilder<ParticleSystem>& f);

 protected:
  void Awake() override;
  void EngineEnable() override;
  void EngineDisable() override;

 private:
  void Spawn(const Matrix4x4& world);
  void Reserve();
  std::vector<Particle> _particles;
  int _count = 0;
  float _time = 0;
  float _emitAccumulator = 0;
  size_t _nextBurst = 0;
  bool _playing = false;
  bool _emitting = false;
  bool _awakePlayed = false;
};

// TrailRenderer: a ribbon behind a moving object (the rainbow and star trails). It
// keeps the positions of the last `time` seconds in a fixed ring.
class TrailRenderer : public Renderer {
  PR_OBJECT(TrailRenderer, Renderer)
  TrailRenderer() = default;

  float time = 0.5f;        // seconds a point stays in the trail
  float startWidth = 0.4f;  // metres, at the object
  float endWidth = 0.0f;    // metres, at the oldest point
  Color startColor = Color::white();
  Color endColor{1, 1, 1, 0};
  float minVertexDistance = 0.1f;  // metres between fixed points
  bool emitting = true;

  void Clear() { _count = 0; }
  int positionCount() const { return _count; }
  // World position in metres of point i (0: the newest).
  Vector3 GetPosition(int i) const;
  // Seconds since point i was recorded.
  float PointAge(int i) const;
  // Records the object's position at game time `now`, in seconds (the render system
  // calls it every frame).
  void Record(float now);

  static constexpr int kCapacity = 256;

  static void DeclareFields(FieldBuilder<TrailRenderer>& f);

 protected:
  void EngineEnable() override;
  void EngineDisable() override;

 private:
  struct Point {
    Vector3 p;
    float t;
  };
  Point _points[kCapacity];
  int _head = 0;  // index of the oldest
  int _count = 0;
  float _now = 0;
};

}  // namespace engine
