/*
 * Connects components to the GameObject that holds them and to the running Engine. A change of the
 * enabled flag goes through the object's RefreshComponent, and the routine methods hand over to
 * the engine if there is one. Enabling a MonoBehaviour leads either to the engine's start queue or
 * straight to its live list.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

PR_REGISTER(Component)
PR_REGISTER(Behaviour)
PR_REGISTER(MonoBehaviour)

Transform* Component::transform() const { return _gameObject ? _gameObject->transform() : nullptr; }

const std::string& Component::tag() const {
  // Gives a component without an object an empty string that outlives the call, since the result
  // is a reference.
  static const std::string none;
  return _gameObject ? _gameObject->tag : none;
}

bool Component::CompareTag(std::string_view t) const { return _gameObject && _gameObject->tag == t; }

void Behaviour::SetEnabled(bool v) {
  if (_enabled == v) return;
  _enabled = v;
  ++GameObject::_structureChanges;
  GameObject::NoteTreeChange(gameObject());
  if (gameObject()) gameObject()->RefreshComponent(this);
}

MonoBehaviour::~MonoBehaviour() {
  // RunRoutines reaches through a routine's owner to lower its count, so none may stay active once
  // the owner is gone.
  if (_routineCount > 0 && Engine::Find()) Engine::Find()->StopAllRoutines(this);
}

RoutineHandle MonoBehaviour::StartRoutine(float delay, std::function<void()> action, bool unscaled) {
  Engine* e = Engine::Find();
  if (!e || !gameObject() || !gameObject()->isLive() || !gameObject()->activeInHierarchy()) {
    Debug::LogWarning("[Engine] routine not started: " + (gameObject() ? gameObject()->name : std::string("?")) +
                      " is inactive");
    return {};
  }
  return e->StartRoutine(this, delay, std::move(action), unscaled);
}

void MonoBehaviour::StopRoutine(RoutineHandle h) {
  if (Engine::Find()) Engine::Find()->StopRoutine(this, h);
}

void MonoBehaviour::StopAllRoutines() {
  if (_routineCount > 0 && Engine::Find()) Engine::Find()->StopAllRoutines(this);
}

bool MonoBehaviour::IsRoutineRunning(RoutineHandle h) const {
  return Engine::Find() && Engine::Find()->IsRoutineRunning(h);
}

void MonoBehaviour::EngineEnable() {
  if (Engine* e = Engine::Find()) {
    // After its first Start a behaviour rejoins the live list at once; before that, RunStarts adds
    // it.
    if (_started) e->AddLive(this);
    else e->QueueStart(this);
  }
  OnEnable();
}

void MonoBehaviour::EngineDisable() {
  if (Engine* e = Engine::Find()) e->RemoveLive(this);
  OnDisable();
}

}  // namespace engine
