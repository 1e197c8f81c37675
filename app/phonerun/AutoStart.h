// --autostart: a shortcut for tools and tests. Whenever the game is at home it
// starts the run (after `startAfter` seconds, so a player sees the road before the
// phone sets off), as the home menu's play button does; two seconds after a loss or
// a win it goes back home, as the lose and win menus' buttons do (a loss replays
// the level, a win builds the next one).
//
// While an interstitial or a rewarded ad covers the screen it waits, as a player
// can reach no menu under the ad: a skip watched to its end then wins the level it
// was asked for on, not the run after it.
//
// Without the flag the game is played through its menus.
#pragma once
#include "engine/core/Core.h"
#include "game/flow/Game.h"
#include "game/menus/AMenu.h"
#include "game/services/ConsentManager.h"
#include "game/services/TRManager.h"

namespace phonerun_app {

class AutoStart : public engine::MonoBehaviour {
  PR_OBJECT_INLINE(AutoStart, engine::MonoBehaviour)

  static constexpr float BACK_HOME_AFTER = 2.0f;

  float startAfter = 0;

  static void Add(float startAfter = 0) {
    engine::GameObject::Create("AutoStart")->AddComponent<AutoStart>()->startAfter = startAfter;
  }

 protected:
  void Update() override {
    auto g = Tovrin::TRBehaviour::game();
    if (!g || Tovrin::AMenu::IsAdVisible()) return;
    // Nor under the privacy question of a first launch: the player answers it first.
    if (const auto* hub = Tovrin::Vantro::TRManager::instance.get(); hub && hub->consentManager && hub->consentManager->isShown())
      return;
    switch (g->state()) {
      case Tovrin::States::Home:
        _ended = 0;
        _atHome += engine::Time::unscaledDeltaTime();
        if (_atHome >= startAfter) {
          _atHome = 0;
          g->SetState(Tovrin::States::Playing);
        }
        break;
      case Tovrin::States::Lose:
      case Tovrin::States::Win:
        _ended += engine::Time::unscaledDeltaTime();
        if (_ended >= BACK_HOME_AFTER) g->SetState(Tovrin::States::Home);
        break;
      default: break;
    }
  }

 private:
  float _ended = 0;
  float _atHome = 0;
};

}  // namespace phonerun_app
