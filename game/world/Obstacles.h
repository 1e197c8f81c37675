// Obstacles: one obstacle on the road (the component sits on the obstacle's root).
// When the level copy is made it decides by its difficulty whether it takes part;
// in play a hit by the phone ends the run, or — while the phone is invincible —
// destroys the obstacle or bounces the phone off it. Apps and helpers act on it
// through DestroyObstacle, AnimSpeed, BackTime/StopBackTime, isTargeted and fxStunned.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "game/foundation/TRBehaviour.h"
#include "game/world/Difficulty.h"

namespace engine {
class Animator;
}

namespace Tovrin {

class Character;

class Obstacles : public TRBehaviour {
  PR_OBJECT(Obstacles, TRBehaviour)

  // Impulse that bounces the invincible phone off an obstacle it cannot break.
  static constexpr engine::Vector3 BOUNCE_IMPULSE{0.0f, 4.0f, -10.0f};
  // Force, for one physics step, that tumbles the phone backwards after a crash.
  static constexpr engine::Vector3 CRASH_FORCE{0.0f, 200.0f, -200.0f};
  static constexpr float LOSE_DELAY = 0.5f;
  static constexpr float EASIER_ANIM_SPEED = 0.75f;
  static constexpr float BACKTIME_FACTOR = 1.8f;

  Difficulty difficulty = Difficulty::Easy;
  engine::Ref<engine::GameObject> fxStunned;
  engine::Ref<engine::GameObject> fxDestroy;
  engine::Ref<engine::Animator> animator;
  bool isDestructible = true;
  // Claimed by a homing chat character so that two of them never chase one obstacle.
  bool isTargeted = false;
  float baseAnimSpeed = 1.0f;
  engine::Vector3 previousSIze{1, 1, 1};
  engine::RoutineHandle rootAnimRoutine;
  std::vector<engine::RoutineHandle> childAnimRoutines;

  static void DeclareFields(engine::FieldBuilder<Obstacles>& f) {
    f.Field("difficulty", &Obstacles::difficulty)
        .Field("fxStunned", &Obstacles::fxStunned)
        .Field("fxDestroy", &Obstacles::fxDestroy)
        .Field("isDestructible", &Obstacles::isDestructible)
        .Field("baseAnimSpeed", &Obstacles::baseAnimSpeed);
  }

  // The highest difficulty the game's variant flags let onto the road.
  static Difficulty AllowedDifficulty(bool easierV2, bool harder);
  // The creation-time filter: an obstacle above the allowed difficulty switches its
  // object off for good (it keeps its entry in the map's list); one that stays takes
  // its animator and sets its animation speed.
  void FilterByDifficulty(bool easierV2, bool harder);

  virtual void DestroyObstacle();
  // Every animator of the obstacle runs at baseAnimSpeed × mult for `time` seconds of
  // game time; a later call replaces the restores of an earlier one.
  void AnimSpeed(float time, float mult);
  void BackTime();
  void StopBackTime();

  void OnCollisionEnter(const engine::Collision& collision) override;
  // The phone's invincibility has just run out: pressed against an obstacle it could
  // not break (it bounced off and ran on into it), it crashes into it now, as into
  // any obstacle; otherwise the run would go on in place for good. True on a crash.
  static bool CrashIfPressed(Character& phone);
  static constexpr float PRESS_MARGIN = 0.02f;  // metres between the phone and what presses it

 protected:
  void Awake() override;
  void Start() override;

 private:
  void Crash();
  std::vector<engine::Animator*> _animScratch;
};

}  // namespace Tovrin
