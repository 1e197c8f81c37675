// Animation clips: keyframed local position, rotation (Euler degrees) and scale
// curves of an object and its children, addressed by child path ("" is the object
// itself, "Arm/Hand" a grandchild). Authored in JSON (".anim" under Resources):
//   {"length": 1, "loop": true, "curves": [
//     {"path": "", "property": "LocalPosition", "interpolation": "Smooth",
//      "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 1, 0]}]}]}
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Reflect.h"

namespace engine {

enum class AnimProperty { LocalPosition, LocalRotation, LocalScale };
template <>
struct EnumNames<AnimProperty> {
  static constexpr const char* names[] = {"LocalPosition", "LocalRotation", "LocalScale"};
};
enum class CurveInterpolation { Linear, Smooth, Constant };
template <>
struct EnumNames<CurveInterpolation> {
  static constexpr const char* names[] = {"Linear", "Smooth", "Constant"};
};

struct Keyframe {
  float time = 0;          // seconds into the clip
  Vector3 value{0, 0, 0};  // local metres (parent's units), Euler degrees, or scale factors
  static void DeclareFields(FieldBuilder<Keyframe>& f) { f.Field("time", &Keyframe::time).Field("value", &Keyframe::value); }
};

struct AnimationCurve {
  std::string path;
  AnimProperty property = AnimProperty::LocalPosition;
  CurveInterpolation interpolation = CurveInterpolation::Linear;
  std::vector<Keyframe> keys;  // in time order

  // The value at `t` seconds into the clip.
  Vector3 Evaluate(float t) const;
  static void DeclareFields(FieldBuilder<AnimationCurve>& f) {
    f.Field("path", &AnimationCurve::path)
        .Field("property", &AnimationCurve::property)
        .Field("interpolation", &AnimationCurve::interpolation)
        .Field("keys", &AnimationCurve::keys);
  }
};

class AnimationClip : public Object {
  PR_OBJECT(AnimationClip, Object)
  // Seconds; 0 means "the last key's time".
  float length = 0;
  bool loop = true;
  std::vector<AnimationCurve> curves;

  // Seconds: length, or the last key's time when length is 0.
  float duration() const;
  // Sorts keys, checks paths; false (with a log line naming the clip) if unusable.
  bool Validate(std::string_view what);
  // A clip from the JSON text of its file; null after one log line when anything is wrong.
  static std::unique_ptr<AnimationClip> FromJson(std::string_view text, std::string_view what);

  static void DeclareFields(FieldBuilder<AnimationClip>& f) {
    f.Field("length", &AnimationClip::length).Field("loop", &AnimationClip::loop).Field("curves", &AnimationClip::curves);
  }
};

}  // namespace engine
