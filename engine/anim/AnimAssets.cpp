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

// Parses the text, fills a new T from its declared fields, then lets T validate itself. A failure
// in any of these steps returns null, so a caller gets a complete asset or none.
template <class T>
std::unique_ptr<T> ParseJsonAsset(std::string_view text, std::string_view what, std::string_view name) {
  Json j;
  if (!ParseJsonBounded(text, j, what, "[Anim]")) return nullptr;
  auto asset = std::make_unique<T>();
  asset->name = std::string(name);
  // Throwing stops the field read and carries the JSON path of the bad reference, so one missing
  // clip fails the whole controller.
  const RefResolver refs = [&](std::string_view ref, const TypeInfo& type, const JsonPath& at) -> const Object* {
    const Object* o = Resources::Load(ref, type);
    if (!o) throw JsonLoadError(at, "no " + type.name + " at \"" + ShowText(ref) + "\"");
    return o;
  };
  if (!GuardedRead("[Anim]", what, [&] { ReadObjectFields(T::StaticType(), *asset, j, JsonPath(), refs); })) return nullptr;
  if (!asset->Validate(std::string(what))) return nullptr;
  return asset;
}

template <class T>
std::unique_ptr<Object> LoadJsonAsset(const std::string& full, std::string_view path) {
  std::string text, why;
  if (!ReadFileBounded(full, text, kMaxJsonBytes, &why)) {
    Debug::LogError("[Anim] " + full + ": " + why);
    return nullptr;
  }
  // The asset is named after the last part of its path: "Anims/PhoneIdle" gives "PhoneIdle".
  // Without a slash, npos + 1 wraps to 0 and the whole path is kept.
  return ParseJsonAsset<T>(text, full, path.substr(path.find_last_of('/') + 1));
}

// Initialising this constant is what runs the registration, during static initialisation.
const bool g_registered = [] {
  Resources::RegisterLoader(AnimationClip::StaticType(), {".anim"}, &LoadJsonAsset<AnimationClip>);
  Resources::RegisterLoader(AnimatorController::StaticType(), {".controller"}, &LoadJsonAsset<AnimatorController>);
  return true;
}();

}  // namespace

std::unique_ptr<AnimationClip> AnimationClip::FromJson(std::string_view text, std::string_view what) {
  return ParseJsonAsset<AnimationClip>(text, what, "Clip");
}

std::unique_ptr<AnimatorController> AnimatorController::FromJson(std::string_view text, std::string_view what) {
  return ParseJsonAsset<AnimatorController>(text, what, "Controller");
}

}  // namespace engine
