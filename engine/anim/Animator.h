// Animator: plays an AnimatorController on its object's transforms. Parameters are
// set by name; a trigger stays set until a transition consumes it. `speed` scales
// time (0 freezes the pose), `Rebind()` puts parameters, state and the animated
// transforms back to their defaults, `Update(dt)` advances by hand (Update(0)
// writes the current pose). The animator system runs every enabled animator on
// Phase::AfterUpdate with the scaled frame time; root motion is never applied.
// Colliders on animated objects follow their transforms in the next physics step.
#pragma once
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"

namespace engine {

class Transform;

class Animator : public Behaviour {
  PR_OBJECT(Animator, Behaviour)
  Animator() = default;
  ~Animator() override;

  Ref<AnimatorController> runtimeAnimatorController;
  float speed = 1.0f;  // playback rate multiplier (1 = the clips' own seconds)
  bool applyRootMotion = false;  // kept for authored data; root motion is not applied

  void SetBool(std::string_view name, bool v);
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float v);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int v);
  int GetInteger(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool HasParameter(std::string_view name) const;

  void Rebind();
  // Advances by `deltaTime` seconds (the animator system passes the frame's game time).
  void Update(float deltaTime);
  // Jumps to a state by name (no cross-fade) at a normalised time (0 start, 1 end of the clip).
  void Play(std::string_view stateName, float normalizedTime = 0.0f);

  // Name of the state playing now ("" without a controller).
  std::string_view currentStateName() const;
  bool IsInState(std::string_view name) const { return currentStateName() == name; }
  // Time in the current state as a fraction of its clip's duration (past 1 when it has looped).
  float normalizedTime() const;
  bool isInTransition() const { return _fadeFrom >= 0; }

  static void DeclareFields(FieldBuilder<Animator>& f) {
    f.Field("runtimeAnimatorController", &Animator::runtimeAnimatorController)
        .Field("speed", &Animator::speed)
        .Field("applyRootMotion", &Animator::applyRootMotion);
  }

 protected:
  void EngineEnable() override;
  void EngineDisable() override;

 private:
  friend class AnimatorSystem;
  struct Binding {
    Ref<Transform> target;
    AnimProperty property;
    Vector3 bindValue;  // the transform's own value when bound
  };
  struct Value {
    float f = 0;
    int i = 0;
    bool b = false;
  };
  bool EnsureBound();
  int FindParam(std::string_view name, AnimatorControllerParameterType type, const char* what) const;
  bool ConditionsHold(const AnimatorStateTransition& t) const;
  void ConsumeTriggers(const AnimatorStateTransition& t);
  void CheckTransitions();
  void Evaluate();
  int BindingFor(Transform* t, AnimProperty p);

  const AnimatorController* _bound = nullptr;
  std::vector<Value> _values;
  std::vector<Binding> _bindings;
  // Per state, per curve: index into _bindings (-1 when the path is missing).
  std::vector<std::vector<int>> _curveBindings;
  // Scratch pose, one entry per binding: accumulated value and weight.
  std::vector<Vector3> _pose;
  std::vector<float> _poseWeight;
  int _state = -1;
  float _stateTime = 0;
  int _fadeFrom = -1;
  float _fadeFromTime = 0;
  float _fadeElapsed = 0;
  float _fadeDuration = 0;
  int32_t _listIndex = -1;
  mutable bool _warned = false;
};

// Runs the animators on Phase::AfterUpdate.
class AnimatorSystem final : public Service, public System {
 public:
  explicit AnimatorSystem(Engine& engine);
  ~AnimatorSystem() override;
  void Run(Phase phase) override;
  void Register(Animator* a);
  void Unregister(Animator* a);
  size_t count() const { return _animators.size(); }

 private:
  Engine& _engine;
  std::vector<Animator*> _animators;
};

}  // namespace engine
