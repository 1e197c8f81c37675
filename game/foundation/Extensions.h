// Small stateless helpers shared by the game code: array shuffles and filters,
// number and text formatting, transform resets, scene-object lookups by name and
// the easing curves. Each family is a class of static operations taking the
// extended value first. Shuffles draw from the engine's random generator so that a
// seeded run repeats exactly.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"

namespace Tovrin::Vantro {

class TrArrayExtensions {
 public:
  // Fisher-Yates in place; returns the same array.
  template <class T>
  static std::vector<T>& RandomSelf(std::vector<T>& array) {
    for (int i = static_cast<int>(array.size()) - 1; i >= 1; --i) {
      const int j = engine::Random::Range(0, i + 1);
      std::swap(array[i], array[j]);
    }
    return array;
  }
  // A shuffled copy; the input is untouched.
  template <class T>
  static std::vector<T> Random(const std::vector<T>& array) {
    std::vector<T> copy = array;
    RandomSelf(copy);
    return copy;
  }
  // A copy without the element at `index`; an index outside the array gives an
  // unchanged copy and one log line.
  template <class T>
  static std::vector<T> RemoveAt(const std::vector<T>& array, int index) {
    if (index < 0 || index >= static_cast<int>(array.size())) {
      engine::Debug::LogWarning("[TrArrayExtensions] RemoveAt: index " + std::to_string(index) + " is outside an array of " +
                                std::to_string(array.size()));
      return array;
    }
    std::vector<T> out;
    out.reserve(array.size());
    for (int i = 0; i < static_cast<int>(array.size()); ++i)
      if (i != index) out.push_back(array[i]);
    return out;
  }
  // The behaviours that are enabled, in order (absent ones dropped).
  template <class B>
  static std::vector<B> RemoveDisable(const std::vector<B>& array) {
    std::vector<B> out;
    for (const auto& b : array)
      if (b && b->enabled()) out.push_back(b);
    return out;
  }
};

class TrFloatExtensions {
 public:
  // mm:ss of the whole seconds (truncated toward zero): 75.9 -> "01:15".
  static std::string ToStringTime(float seconds);
};

class TrIntegerExtensions {
 public:
  // 1st, 2nd, 3rd, 4th, 11th, 12th, 13th, 21st, 112th.
  static std::string ToStringWithSuffix(int value);
  // Thousands separated by commas, no decimals: 1234567 -> "1,234,567".
  static std::string ToDisplay(int value);
};

class TrStringExtensions {
 public:
  // HTML colour notation: #RGB, #RGBA, #RRGGBB, #RRGGBBAA or a colour name. Text that
  // is not a colour gives opaque white (and one log line), so a bad authored colour
  // stays visible. TryParseHtmlColor tests quietly.
  static engine::Color ToColor(std::string_view text);
  static bool TryParseHtmlColor(std::string_view text, engine::Color& out);
  static std::string ToCapitalize(std::string_view text);
  // "MyEnumValue" -> "My Enum Value".
  static std::string AddSpacesToSentence(std::string_view text);
  // "my enum value" / "MyEnumValue" -> "myEnumValue".
  static std::string ToCamelCase(std::string_view text);
  // "MyEnumValue" -> "My enum value".
  static std::string EnumToString(std::string_view text);
};

class TRTransformExtensions {
 public:
  static engine::Transform* ResetLocalTransform(engine::Transform* transform);
  static engine::Transform* ResetWorldTransform(engine::Transform* transform);
};

// Lookups by name among children; with `assert` a miss writes one error line.
class TrSceneObjectExtensions {
 public:
  static engine::GameObject* GetChildByName(const engine::GameObject* object, std::string_view name, bool assert = false);
  static engine::GameObject* GetChildByNamePrefix(const engine::GameObject* object, std::string_view prefix,
                                                  bool assert = false);
  // Depth-first: each child is tested, then searched, before the next child.
  static engine::GameObject* GetChildByNameRec(const engine::GameObject* object, std::string_view name, bool assert = false);
  static std::vector<engine::GameObject*> GetChildrenByNameRec(const engine::GameObject* object, std::string_view name,
                                                               bool assert = false);
  static void SetLayerRec(engine::GameObject* object, int layer);
};

// Easing curves over t in 0..1; each gives 0 at 0 and 1 at 1.
class UtilsEase {
 public:
  static float InQuad(float t) { return t * t; }
  static float OutQuad(float t) { return t * (2 - t); }
  static float InOutQuad(float t) { return t < 0.5f ? 2 * t * t : (4 - 2 * t) * t - 1; }
  static float InCubic(float t) { return t * t * t; }
  static float OutCubic(float t) { return (t - 1) * (t - 1) * (t - 1) + 1; }
  static float InOutCubic(float t) { return t < 0.5f ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1; }
  static float InQuart(float t) { return t * t * t * t; }
  static float OutQuart(float t) {
    const float u = t - 1;
    return 1 - u * u * u * u;
  }
  static float InOutQuart(float t) {
    const float u = t - 1;
    return t < 0.5f ? 8 * t * t * t * t : 1 - 8 * u * u * u * u;
  }
  static float InQuint(float t) { return t * t * t * t * t; }
  static float OutQuint(float t) {
    const float u = t - 1;
    return 1 + u * u * u * u * u;
  }
  static float InOutQuint(float t) {
    const float u = t - 1;
    return t < 0.5f ? 16 * t * t * t * t * t : 1 + 16 * u * u * u * u * u;
  }
};

}  // namespace Tovrin::Vantro
