// Animator controllers: parameters (float, int, bool, trigger), states playing a
// clip at a speed, and transitions between them (from one state or from any state)
// on parameter conditions, optionally after an exit time, with a cross-fade.
// Authored in JSON (".controller" under Resources):
//   {"parameters": [{"name": "Run", "type": "Bool"}],
//    "states": [{"name": "Idle", "clip": "Anims/PhoneIdle"}, {"name": "Run", "clip": "Anims/PhoneRun"}],
//    "defaultState": "Idle",
//    "transitions": [{"from": "Idle", "to": "Run", "duration": 0.1,
//                     "conditions": [{"parameter": "Run", "mode": "If"}]}]}
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Reflect.h"

namespace engine {

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };
template <>
struct EnumNames<AnimatorControllerParameterType> {
  static constexpr const char* names[] = {"Float", "Int", "Bool", "Trigger"};
};
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
template <>
struct EnumNames<AnimatorConditionMode> {
  static constexpr const char* names[] = {"If", "IfNot", "Greater", "Less", "Equals", "NotEqual"};
};

struct AnimatorControllerParameter {
  std::string name;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Bool;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
  static void DeclareFields(FieldBuilder<AnimatorControllerParameter>& f) {
    f.Field("name", &AnimatorControllerParameter::name)
        .Field("type", &AnimatorControllerParameter::type)
        .Field("defaultFloat", &AnimatorControllerParameter::defaultFloat)
        .Field("defaultInt", &AnimatorControllerParameter::defaultInt)
        .Field("defaultBool", &AnimatorControllerParameter::defaultBool);
  }
};

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0;
  static void DeclareFields(FieldBuilder<AnimatorCondition>& f) {
    f.Field("parameter", &AnimatorCondition::parameter)
        .Field("mode", &AnimatorCondition::mode)
        .Field("threshold", &AnimatorCondition::threshold);
  }
};

struct AnimatorStateTransition {
  std::string from;  // a state name, or "" / "Any" for any state
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;  // normalised time of the source state
  float duration = 0.0f;  // cross-fade, seconds
  static void DeclareFields(FieldBuilder<AnimatorStateTransition>& f) {
    f.Field("from", &AnimatorStateTransition::from)
        .Field("to", &AnimatorStateTransition::to)
        .Field("conditions", &AnimatorStateTransition::conditions)
        .Field("hasExitTime", &AnimatorStateTransition::hasExitTime)
        .Field("exitTime", &AnimatorStateTransition::exitTime)
        .Field("duration", &AnimatorStateTransition::duration);
  }
};

struct AnimatorState {
  std::string name;
  Ref<AnimationClip> clip;
  float speed = 1.0f;  // playback rate multiplier of this state
  static void DeclareFields(FieldBuilder<AnimatorState>& f) {
    f.Field("name", &AnimatorState::name).Field("clip", &AnimatorState::clip).Field("speed", &AnimatorState::speed);
  }
};

class AnimatorController : public Object {
  PR_OBJECT(AnimatorController, Object)
  std::vector<AnimatorControllerParameter> parameters;
  std::vector<AnimatorState> states;
  std::string defaultState;  // "" = the first state
  std::vector<AnimatorStateTransition> transitions;

  int FindState(std::string_view name) const;
  int FindParameter(std::string_view name) const;
  // Checks names; false (with a log line naming the controller) if unusable.
  bool Validate(std::string_view what) const;
  // A controller from the JSON text of its file; null after one log line when anything is wrong.
  static std::unique_ptr<AnimatorController> FromJson(std::string_view text, std::string_view what);

  static void DeclareFields(FieldBuilder<AnimatorController>& f) {
    f.Field("parameters", &AnimatorController::parameters)
        .Field("states", &AnimatorController::states)
        .Field("defaultState", &AnimatorController::defaultState)
        .Field("transitions", &AnimatorController::transitions);
  }
};

}  // namespace engine
