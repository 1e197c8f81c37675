/*
 * Resolves state and parameter names to indices and checks a controller's references. The loader
 * runs Validate once the fields are read and discards the controller if it fails. The animator
 * uses the same lookups while playing, so names are compared exactly in both places.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/core/Log.h"
#include "engine/resources/BoundedReader.h"

namespace engine {

PR_REGISTER(AnimatorController)

int AnimatorController::FindState(std::string_view name) const {
  // With duplicate names the first entry wins; -1 means not found.
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

bool AnimatorController::Validate(std::string_view what) const {
  const std::string w(what);
  if (states.empty()) {
    Debug::LogError("[Anim] " + w + ": a controller needs at least one state");
    return false;
  }
  // An empty default is valid and means the first state, which the check above guarantees exists.
  if (!defaultState.empty() && FindState(defaultState) < 0) {
    Debug::LogError("[Anim] " + w + ": default state \"" + defaultState + "\" does not exist");
    return false;
  }
  for (size_t i = 0; i < transitions.size(); ++i) {
    const auto& t = transitions[i];
    const std::string at = w + " /transitions/" + std::to_string(i);
    // Empty and "Any" are wildcards and need no matching state; the target below must always be a
    // real one.
    if (!t.from.empty() && t.from != "Any" && FindState(t.from) < 0) {
      Debug::LogError("[Anim] " + at + ": no state \"" + t.from + "\"");
      return false;
    }
    if (FindState(t.to) < 0) {
      Debug::LogError("[Anim] " + at + ": no state \"" + t.to + "\"");
      return false;
    }
    for (const auto& c : t.conditions)
      if (FindParameter(c.parameter) < 0) {
        Debug::LogError("[Anim] " + at + ": no parameter \"" + c.parameter + "\"");
        return false;
      }
  }
  return true;
}

}  // namespace engine
