// --autopilot: the game plays itself on the player's own store, for a demo and for
// the tests that kill the game at random moments and check that its progress holds.
// AutoStart takes it through the menus; this steers each run with the autopilot. With
// `missEvery` N > 0, every Nth run is left unsteered (a lost run, as a player has),
// so that a long session holds losses as well as wins.
#pragma once
#include "app/play/Autopilot.h"
#include "engine/core/Core.h"
#include "game/flow/Game.h"

namespace phonerun_app {

class AutoPilot : public engine::MonoBehaviour {
  PR_OBJECT_INLINE(AutoPilot, engine::MonoBehaviour)

  int missEvery = 0;

  static void Add(int missEvery) {
    engine::GameObject::Create("AutoPilot")->AddComponent<AutoPilot>()->missEvery = missEvery;
  }

 protected:
  void Update() override {
    auto g = Tovrin::TRBehaviour::game();
    const bool playing = g && g->state() == Tovrin::States::Playing;
    if (playing && !_inRun) {
      _inRun = true;
      ++_runs;
      _steer = missEvery <= 0 || _runs % missEvery != 0;
      // A fresh driver for every run: the last run's speed, progress, jump and
      // protection were measured on a road that is gone.
      _pilot = phonerun_play::Autopilot();
    } else if (!playing && _inRun) {
      _inRun = false;
      // The run may have ended after this frame's press was sent: the thumb slides
      // off rather than tap whatever menu now covers the app it was meant for.
      _pilot.Withdraw();
    }
    if (playing && _steer) _pilot.Drive();
  }

 private:
  phonerun_play::Autopilot _pilot;
  int _runs = 0;
  bool _inRun = false;
  bool _steer = true;
};

}  // namespace phonerun_app
