/*
 * Runs a controller's state machine and writes the resulting pose to transforms. Setters store
 * parameters in _values; the next Update tests them in CheckTransitions, advances the state
 * clocks, and lets Evaluate blend the playing state with the one fading out. Binding happens
 * lazily through EnsureBound, which maps each state's curves to shared slots and records the
 * transforms' current values as defaults. AnimatorSystem keeps the list of enabled animators and
 * updates them once per frame.
 */
#include "engine/anim/Animator.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

PR_REGISTER(Animator)

namespace {
using PT = AnimatorControllerParameterType;
const char* TypeName(PT t) { return EnumNames<PT>::names[static_cast<int>(t)]; }
}  // namespace

// A negative index means the animator is not listed. The engine and the system are looked up
// without creating them, since either may already be gone at teardown.
Animator::~Animator() {
  if (_listIndex >= 0)
    if (Engine* e = Engine::Find())
      if (auto* s = e->FindService<AnimatorSystem>()) s->Unregister(this);
}

void Animator::EngineEnable() {
  if (Engine* e = Engine::Find()) e->GetService<AnimatorSystem>().Register(this);
  Behaviour::EngineEnable();
}

void Animator::EngineDisable() {
  if (Engine* e = Engine::Find())
    if (auto* s = e->FindService<AnimatorSystem>()) s->Unregister(this);
  Behaviour::EngineDisable();
}

// Returns one slot per transform and property, so curves from different states that drive the same
// target add up in the same place during a cross-fade. The default is read only when the slot is
// created.
int Animator::BindingFor(Transform* t, AnimProperty p) {
  for (size_t i = 0; i < _bindings.size(); ++i)
    if (_bindings[i].target.get() == t && _bindings[i].property == p) return static_cast<int>(i);
  Vector3 v{0, 0, 0};
  switch (p) {
    case AnimProperty::LocalPosition: v = t->localPosition(); break;
    case AnimProperty::LocalRotation: v = t->localEulerAngles(); break;
    case AnimProperty::LocalScale: v = t->localScale(); break;
  }
  _bindings.push_back({t, p, v});
  return static_cast<int>(_bindings.size() - 1);
}

// Binds the controller's curves to this object's transforms the first time (and
// whenever the controller is swapped); the transforms' own values are the defaults.
bool Animator::EnsureBound() {
  const AnimatorController* c = runtimeAnimatorController.get();
  // With no controller both pointers are null and equal; the extra test sends that case on to the
  // cleanup and the false return.
  if (c == _bound && c) return true;
  _bound = nullptr;
  _bindings.clear();
  _curveBindings.clear();
  _state = _fadeFrom = -1;
  if (!c || c->states.empty()) return false;
  // Parameters start from the controller's defaults, so values set under a previous controller are
  // dropped.
  _values.assign(c->parameters.size(), {});
  for (size_t i = 0; i < c->parameters.size(); ++i) {
    const auto& p = c->parameters[i];
    _values[i] = {p.defaultFloat, p.defaultInt, p.defaultBool};
  }
  _curveBindings.resize(c->states.size());
  for (size_t s = 0; s < c->states.size(); ++s) {
    const AnimationClip* clip = c->states[s].clip.get();
    if (!clip) continue;
    for (const auto& curve : clip->curves) {
      Transform* t = curve.path.empty() ? transform() : transform()->Find(curve.path);
      if (!t) {
        Debug::LogWarning("[Anim] " + gameObject()->name + ": clip " + clip->name + " animates missing \"" + curve.path + "\"");
        // The placeholder keeps this list index for index with the clip's curves, which Evaluate
        // walks in parallel.
        _curveBindings[s].push_back(-1);
        continue;
      }
      _curveBindings[s].push_back(BindingFor(t, curve.property));
    }
  }
  _pose.assign(_bindings.size(), Vector3(0));
  _poseWeight.assign(_bindings.size(), 0.0f);
  const int d = c->defaultState.empty() ? 0 : c->FindState(c->defaultState);
  _state = d < 0 ? 0 : d;
  _stateTime = 0;
  // Set last: a non-null _bound tells the getters that _values and _state are ready.
  _bound = c;
  return true;
}

// The type must match exactly, so SetBool on a trigger finds nothing. The single _warned flag
// covers all names and calls: after the first mismatch, later ones return -1 silently.
int Animator::FindParam(std::string_view name, PT type, const char* what) const {
  const AnimatorController* c = runtimeAnimatorController.get();
  const int i = c ? c->FindParameter(name) : -1;
  if (i < 0 || c->parameters[static_cast<size_t>(i)].type != type) {
    // Once per animator: games set parameters every frame.
    if (_warned) return -1;
    _warned = true;
    Debug::LogWarning("[Anim] " + (gameObject() ? gameObject()->name : std::string("?")) + ": " + what + " \"" +
                      std::string(name) + "\" is not a " + TypeName(type) + " parameter");
    return -1;
  }
  return i;
}

// Setters bind first; otherwise a value set before the first Update would be overwritten when
// binding loads the defaults.
void Animator::SetBool(std::string_view n, bool v) {
  if (!EnsureBound()) return;
  if (int i = FindParam(n, PT::Bool, "SetBool"); i >= 0) _values[static_cast<size_t>(i)].b = v;
}
// Getters are const and cannot bind, so they return false or 0 until something else has bound the
// controller.
bool Animator::GetBool(std::string_view n) const {
  const int i = _bound ? FindParam(n, PT::Bool, "GetBool") : -1;
  return i >= 0 && _values[static_cast<size_t>(i)].b;
}
void Animator::SetFloat(std::string_view n, float v) {
  if (!EnsureBound()) return;
  if (int i = FindParam(n, PT::Float, "SetFloat"); i >= 0) _values[static_cast<size_t>(i)].f = v;
}
float Animator::GetFloat(std::string_view n) const {
  const int i = _bound ? FindParam(n, PT::Float, "GetFloat") : -1;
  return i >= 0 ? _values[static_cast<size_t>(i)].f : 0.0f;
}
void Animator::SetInteger(std::string_view n, int v) {
  if (!EnsureBound()) return;
  if (int i = FindParam(n, PT::Int, "SetInteger"); i >= 0) _values[static_cast<size_t>(i)].i = v;
}
int Animator::GetInteger(std::string_view n) const {
  const int i = _bound ? FindParam(n, PT::Int, "GetInteger") : -1;
  return i >= 0 ? _values[static_cast<size_t>(i)].i : 0;
}
void Animator::SetTrigger(std::string_view n) {
  if (!EnsureBound()) return;
  if (int i = FindParam(n, PT::Trigger, "SetTrigger"); i >= 0) _values[static_cast<size_t>(i)].b = true;
}
void Animator::ResetTrigger(std::string_view n) {
  if (!EnsureBound()) return;
  if (int i = FindParam(n, PT::Trigger, "ResetTrigger"); i >= 0) _values[static_cast<size_t>(i)].b = false;
}
bool Animator::HasParameter(std::string_view n) const {
  const AnimatorController* c = runtimeAnimatorController.get();
  return c && c->FindParameter(n) >= 0;
}

std::string_view Animator::currentStateName() const {
  if (!_bound || _state < 0) return {};
  return _bound->states[static_cast<size_t>(_state)].name;
}

// Not wrapped for loops: 5 s into a 2 s clip gives 2.5. A state without a clip, or with one of
// zero duration, stays at 0.
float Animator::normalizedTime() const {
  if (!_bound || _state < 0) return 0;
  const AnimationClip* clip = _bound->states[static_cast<size_t>(_state)].clip.get();
  const float d = clip ? clip->duration() : 0;
  return d > 0 ? _stateTime / d : 0;
}

void Animator::Rebind() {
  // Transforms back to their own values, then bind afresh from them.
  for (const Binding& b : _bindings) {
    Transform* t = b.target.get();
    if (!t) continue;
    switch (b.property) {
      case AnimProperty::LocalPosition: t->SetLocalPosition(b.bindValue); break;
      case AnimProperty::LocalRotation: t->SetLocalEulerAngles(b.bindValue); break;
      case AnimProperty::LocalScale: t->SetLocalScale(b.bindValue); break;
    }
  }
  // EnsureBound returns early for an unchanged controller, so clearing _bound forces the full
  // rebuild. The transforms must be restored before this, because binding reads their current
  // values as the new defaults.
  _bound = nullptr;
  EnsureBound();
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
  if (!EnsureBound()) return;
  const int s = _bound->FindState(stateName);
  if (s < 0) {
    Debug::LogWarning("[Anim] " + gameObject()->name + ": no state \"" + std::string(stateName) + "\"");
    return;
  }
  // Only the state and its clock change here; transforms follow at the next Update. Parameters and
  // pending triggers are kept, and a running fade is dropped.
  _state = s;
  const AnimationClip* clip = _bound->states[static_cast<size_t>(s)].clip.get();
  _stateTime = normalizedTime * (clip ? clip->duration() : 0);
  _fadeFrom = -1;
}

// All conditions must hold, and an empty list holds. If and IfNot read the flag shared by bools
// and triggers; the other modes compare the number as a float.
bool Animator::ConditionsHold(const AnimatorStateTransition& t) const {
  for (const auto& c : t.conditions) {
    const int i = _bound->FindParameter(c.parameter);
    if (i < 0) return false;
    const auto& p = _bound->parameters[static_cast<size_t>(i)];
    const Value& v = _values[static_cast<size_t>(i)];
    const float x = p.type == PT::Float ? v.f : static_cast<float>(v.i);
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If: ok = v.b; break;
      case AnimatorConditionMode::IfNot: ok = !v.b; break;
      case AnimatorConditionMode::Greater: ok = x > c.threshold; break;
      case AnimatorConditionMode::Less: ok = x < c.threshold; break;
      case AnimatorConditionMode::Equals: ok = x == c.threshold; break;
      case AnimatorConditionMode::NotEqual: ok = x != c.threshold; break;
    }
    if (!ok) return false;
  }
  return true;
}

// Clears only the triggers this transition names; others stay pending for later transitions.
void Animator::ConsumeTriggers(const AnimatorStateTransition& t) {
  for (const auto& c : t.conditions) {
    const int i = _bound->FindParameter(c.parameter);
    if (i >= 0 && _bound->parameters[static_cast<size_t>(i)].type == PT::Trigger) _values[static_cast<size_t>(i)].b = false;
  }
}

// List order is priority: the first transition that passes wins, whether it starts from a named
// state or from any.
void Animator::CheckTransitions() {
  const float nt = normalizedTime();
  const std::string_view cur = currentStateName();
  for (const auto& t : _bound->transitions) {
    const bool any = t.from.empty() || t.from == "Any";
    if (!any && t.from != cur) continue;
    if (any && t.to == cur && t.conditions.empty()) continue;  // would restart every frame
    // Uses the unwrapped time, so with exitTime 0.75 a 2 s clip may leave at 1.5 s and at any
    // moment after that, later loops included.
    if (t.hasExitTime && nt < t.exitTime) continue;
    // A transition from a named state needs an exit time or a condition to be taken at all.
    if (!any && !t.hasExitTime && t.conditions.empty()) continue;
    if (!ConditionsHold(t)) continue;
    ConsumeTriggers(t);
    const int to = _bound->FindState(t.to);
    if (to < 0) continue;
    if (t.duration > 0) {
      // Only one outgoing state is kept, so a transition taken during a fade replaces the earlier
      // source.
      _fadeFrom = _state;
      _fadeFromTime = _stateTime;
      _fadeElapsed = 0;
      _fadeDuration = t.duration;
    } else {
      _fadeFrom = -1;
    }
    _state = to;
    _stateTime = 0;
    return;  // one transition per update
  }
}

namespace {
// Maps state time into the clip: at 5 s a looping 2 s clip is sampled at 1 s, while a non-looping
// one holds its end at 2 s.
float ClipTime(const AnimationClip& clip, float t) {
  const float d = clip.duration();
  if (d <= 0) return 0;
  if (clip.loop) return Mathf::Repeat(t, d);
  return Mathf::Clamp(t, 0.0f, d);
}
}  // namespace

void Animator::Evaluate() {
  const size_t n = _bindings.size();
  for (size_t i = 0; i < n; ++i) {
    _pose[i] = Vector3(0);
    _poseWeight[i] = 0;
  }
  auto sample = [&](int state, float time, float weight) {
    const AnimatorState& st = _bound->states[static_cast<size_t>(state)];
    const AnimationClip* clip = st.clip.get();
    if (!clip || weight <= 0) return;
    const float t = ClipTime(*clip, time);
    const auto& binds = _curveBindings[static_cast<size_t>(state)];
    for (size_t c = 0; c < clip->curves.size() && c < binds.size(); ++c) {
      const int b = binds[c];
      if (b < 0) continue;
      _pose[static_cast<size_t>(b)] += clip->curves[c].Evaluate(t) * weight;
      _poseWeight[static_cast<size_t>(b)] += weight;
    }
  };
  float w = 1.0f;
  if (_fadeFrom >= 0) {
    // With a 0.2 s fade, 0.05 s in, w is 0.25: the old state weighs 0.75 and the new one 0.25.
    w = Mathf::Clamp01(_fadeElapsed / std::max(_fadeDuration, 1e-6f));
    sample(_fadeFrom, _fadeFromTime, 1.0f - w);
  }
  sample(_state, _stateTime, w);
  // The default fills whatever weight is left. If only the new state, at weight 0.25, animates a
  // value to 4 and its default is 8, the result is 4 * 0.25 + 8 * 0.75 = 7.
  for (size_t i = 0; i < n; ++i) {
    Binding& b = _bindings[i];
    Transform* t = b.target.get();
    if (!t) continue;
    // What a state does not animate keeps its default.
    const Vector3 v = _pose[i] + b.bindValue * (1.0f - std::min(_poseWeight[i], 1.0f));
    switch (b.property) {
      case AnimProperty::LocalPosition:
        if (t->localPosition() != v) t->SetLocalPosition(v);
        break;
      case AnimProperty::LocalRotation: {
        const Quaternion q = EulerToQuat(v);
        // Rotations are blended as Euler degrees and converted afterwards. The absolute dot
        // product is near 1 for equal orientations, as q and -q are the same rotation, so
        // unchanged ones are not written.
        if (std::fabs(glm::dot(q, t->localRotation())) < 1.0f - 1e-7f) t->SetLocalRotation(q);
        break;
      }
      case AnimProperty::LocalScale:
        if (t->localScale() != v) t->SetLocalScale(v);
        break;
    }
  }
}

void Animator::Update(float deltaTime) {
  if (!EnsureBound()) return;
  const float dt = deltaTime * speed;
  // Transitions are tested against the time reached last frame, before the clocks move, so a state
  // entered now already receives this frame's step. Update(0) can therefore still change state.
  CheckTransitions();
  const AnimatorState& st = _bound->states[static_cast<size_t>(_state)];
  _stateTime += dt * st.speed;
  if (_fadeFrom >= 0) {
    _fadeFromTime += dt * _bound->states[static_cast<size_t>(_fadeFrom)].speed;
    // Absolute, so a fade also completes when the animator plays backwards; at speed 0 it stands
    // still.
    _fadeElapsed += std::fabs(dt);
  }
  Evaluate();
  // Dropped only after Evaluate, so the last fade frame is written with the new state at full
  // weight.
  if (_fadeFrom >= 0 && _fadeElapsed >= _fadeDuration) _fadeFrom = -1;
}

// ---------------------------------------------------------------------------

AnimatorSystem::AnimatorSystem(Engine& engine) : _engine(engine) {
  _animators.reserve(256);
  engine.AddSystem(Phase::AfterUpdate, this);
}

AnimatorSystem::~AnimatorSystem() {
  _engine.RemoveSystem(this);
  // Animators may outlive the system; a cleared index keeps their destructors from unregistering.
  for (Animator* a : _animators) a->_listIndex = -1;
}

void AnimatorSystem::Register(Animator* a) {
  if (a->_listIndex >= 0) return;
  a->_listIndex = static_cast<int32_t>(_animators.size());
  _animators.push_back(a);
}

// Constant-time removal: the last animator moves into the freed slot, so list order is not kept.
// The index of a is cleared at the end because a may itself be the last entry.
void AnimatorSystem::Unregister(Animator* a) {
  const int32_t i = a->_listIndex;
  if (i < 0 || static_cast<size_t>(i) >= _animators.size() || _animators[static_cast<size_t>(i)] != a) return;
  Animator* last = _animators.back();
  _animators[static_cast<size_t>(i)] = last;
  last->_listIndex = i;
  _animators.pop_back();
  a->_listIndex = -1;
}

void AnimatorSystem::Run(Phase phase) {
  if (phase != Phase::AfterUpdate) return;
  // The loop below rereads the list size, so an animator registered during the pass is updated in
  // it too.
  const float dt = Time::deltaTime();
  // An animator's update may disable another (through a transform hook): index loop.
  for (size_t i = 0; i < _animators.size(); ++i) _animators[i]->Update(dt);
}

}  // namespace engine
