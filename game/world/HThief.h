// HThief: the thief. It waits beyond the right edge of the screen; when it acts it
// shuffles, then runs across the bottom of the screen and snatches the app added to
// the phone last, which spins away and vanishes. On a phone with no apps it only
// runs across.
#pragma once
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "game/world/HelperBase.h"

namespace Tovrin {

class HThief : public HelperBase {
  PR_OBJECT(HThief, HelperBase)

  static constexpr engine::Vector3 WAIT_AT{1.3f, 0.2f, 2.5f};   // viewport x, y; metres deep
  static constexpr engine::Vector3 EXIT_AT{-0.5f, 0.2f, 2.5f};
  static constexpr float SHUFFLE = 35.0f;        // degrees about z
  static constexpr float SHUFFLE_TIME = 1.0f;    // seconds each way
  static constexpr float STEAL_AFTER = 0.3f;     // seconds into the run
  static constexpr float RUN_TIME = 1.25f;       // seconds across the screen
  static constexpr float SPIN_TIME = 0.3f;       // seconds of the stolen app's three turns
  static constexpr float VANISH_TIME = 0.75f;    // seconds

  engine::Ref<engine::Animator> animator;

  void Action() override;
  void NegativeAction() override;
  // Snatches the newest app on the phone; nothing when there is none.
  static void Steal();

 protected:
  void Awake() override;

 private:
  void Run();
  bool _acting = false;
};

}  // namespace Tovrin
