// Loaders for the animation assets under Resources: ".anim" clips and ".controller"
// state machines, both JSON over their declared fields. A clip a controller names
// is loaded by its resource path.
#include <memory>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/resources/Json.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {

template <class T>
std::unique_ptr<Object> LoadJsonAsset(const std::string& full, std::string_view path) {
  std::string text;
  if (!ReadTextFile(full, text)) {
    Debug::LogError("[Anim] " + full + ": cannot read the file");
    return nullptr;
  }
  Json j;
  if (!ParseJson(text, j, full)) return nullptr;
  auto asset = std::make_unique<T>();
  asset->name = std::string(path.substr(path.find_last_of('/') + 1));
  const RefResolver refs = [&](std::string_view ref, const TypeInfo& type, const std::string& ptr) -> const Object* {
    const Object* o = Resources::Load(ref, type);
    if (!o) throw JsonLoadError(ptr, "no " + type.name + " at \"" + std::string(ref) + "\"");
    return o;
  };
  try {
    ReadObjectFields(T::StaticType(), *asset, j, "", refs);
  } catch (const JsonLoadError& e) {
    Debug::LogError("[Anim] " + full + " at " + (e.pointer.empty() ? std::string("/") : e.pointer) + ": " + e.what());
    return nullptr;
  } catch (const std::exception& e) {
    Debug::LogError("[Anim] " + full + ": " + e.what());
    return nullptr;
  }
  if (!asset->Validate(full)) return nullptr;
  return asset;
}

const bool g_registered = [] {
  Resources::RegisterLoader(AnimationClip::StaticType(), {".anim"}, &LoadJsonAsset<AnimationClip>);
  Resources::RegisterLoader(AnimatorController::StaticType(), {".controller"}, &LoadJsonAsset<AnimatorController>);
  return true;
}();

}  // namespace
}  // namespace engine
