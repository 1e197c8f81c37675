/*
 * Keeps friction and bounce settings and loads them from JSON assets. A setter that changes a
 * value bumps one counter shared by all materials, which tells a reader that something changed but
 * not which material.
 */
#include "engine/physics/PhysicMaterial.h"

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/resources/Json.h"
#include "engine/resources/JsonUtility.h"
#include "engine/resources/Resources.h"

namespace engine {

PR_REGISTER(PhysicMaterial)

void PhysicMaterial::SetDynamicFriction(float v) {
  // An equal value leaves the counter alone, so nobody refreshes for nothing.
  if (_dynamicFriction == v) return;
  _dynamicFriction = v;
  Changed();
}
void PhysicMaterial::SetStaticFriction(float v) {
  if (_staticFriction == v) return;
  _staticFriction = v;
  Changed();
}
void PhysicMaterial::SetBounciness(float v) {
  if (_bounciness == v) return;
  _bounciness = v;
  Changed();
}
void PhysicMaterial::SetFrictionCombine(PhysicMaterialCombine c) {
  if (_frictionCombine == c) return;
  _frictionCombine = c;
  Changed();
}
void PhysicMaterial::SetBounceCombine(PhysicMaterialCombine c) {
  if (_bounceCombine == c) return;
  _bounceCombine = c;
  Changed();
}

namespace {

// "<path>.physicMaterial": a JSON record of the declared fields.
std::unique_ptr<Object> LoadPhysicMaterial(const std::string& fullPath, std::string_view resourcePath) {
  std::string text, why;
  if (!ReadFileBounded(fullPath, text, kMaxJsonBytes, &why)) {
    Debug::LogError("[Physics] cannot read the material " + fullPath + ": " + why);
    return nullptr;
  }
  auto m = std::make_unique<PhysicMaterial>();
  // On failure the partly filled material is freed with its unique_ptr.
  if (!JsonUtility::ObjectFromJson(text, *m, fullPath)) return nullptr;
  // The name is the part after the last slash: "props/ice" gives "ice", and a path without a slash
  // is kept whole.
  m->name = std::string(resourcePath.substr(resourcePath.rfind('/') == std::string_view::npos ? 0 : resourcePath.rfind('/') + 1));
  return m;
}

// Initialising this constant registers the loader as a side effect; its value is not read.
const bool g_registered = [] {
  Resources::RegisterLoader(PhysicMaterial::StaticType(), {".physicMaterial"}, &LoadPhysicMaterial);
  return true;
}();

}  // namespace

}  // namespace engine
