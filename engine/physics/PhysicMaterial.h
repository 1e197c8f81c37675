// PhysicMaterial: the friction and bounciness that every collider pointing at it
// shares. An asset (loaded from "<path>.physicMaterial", a JSON record of the fields
// below) or made in code; a change at run time reaches every collider that uses the
// material from the next physics step on.
#pragma once
#include <cstdint>

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

namespace engine {

// How the values of two touching colliders combine; when the two differ, the one
// further down this list wins (Maximum over Multiply over Minimum over Average).
enum class PhysicMaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };
template <>
struct EnumNames<PhysicMaterialCombine> {
  static constexpr const char* names[] = {"Average", "Minimum", "Multiply", "Maximum"};
};

class PhysicMaterial : public Object {
  PR_OBJECT(PhysicMaterial, Object)
  PhysicMaterial() = default;

  // Friction coefficient while sliding (no unit; 0 slides freely).
  float dynamicFriction() const { return _dynamicFriction; }
  void SetDynamicFriction(float v);
  // Friction coefficient at rest (no unit).
  float staticFriction() const { return _staticFriction; }
  void SetStaticFriction(float v);
  // Share of the approach speed kept after a bounce, 0..1.
  float bounciness() const { return _bounciness; }
  void SetBounciness(float v);
  PhysicMaterialCombine frictionCombine() const { return _frictionCombine; }
  void SetFrictionCombine(PhysicMaterialCombine c);
  PhysicMaterialCombine bounceCombine() const { return _bounceCombine; }
  void SetBounceCombine(PhysicMaterialCombine c);

  // Bumped by every change of any material; the physics world compares it once per step.
  static uint64_t changeCount() { return _changeCount; }

  static void DeclareFields(FieldBuilder<PhysicMaterial>& f) {
    f.Field("dynamicFriction", &PhysicMaterial::_dynamicFriction)
        .Field("staticFriction", &PhysicMaterial::_staticFriction)
        .Field("bounciness", &PhysicMaterial::_bounciness)
        .Field("frictionCombine", &PhysicMaterial::_frictionCombine)
        .Field("bounceCombine", &PhysicMaterial::_bounceCombine);
  }

 private:
  static void Changed() { ++_changeCount; }
  static inline uint64_t _changeCount = 1;
  float _dynamicFriction = 0.6f;
  float _staticFriction = 0.6f;
  float _bounciness = 0.0f;
  PhysicMaterialCombine _frictionCombine = PhysicMaterialCombine::Average;
  PhysicMaterialCombine _bounceCombine = PhysicMaterialCombine::Average;
};

}  // namespace engine
