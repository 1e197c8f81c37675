/*
 * Offers two ways out of a lost run, each finishing in an ad helper's callback that holds the game
 * reference and checks it before use. Retry passes its own ad placement, unlike the other menus'
 * interstitial calls.
 */
#include "game/menus/MenuLose.h"

#include "engine/ui/Button.h"
#include "engine/ui/TextBase.h"
#include "game/flow/Game.h"
#include "game/services/AdsManager.h"

namespace Tovrin {

PR_REGISTER(MenuLose)

void MenuLose::DeclareFields(engine::FieldBuilder<MenuLose>& f) {
  f.Field("bRetry", &MenuLose::bRetry).Field("bSkip", &MenuLose::bSkip).Field("tLevelTitle", &MenuLose::tLevelTitle);
}

void MenuLose::Start() {
  if (bRetry) bRetry->onClick.AddListener([this] { OnRetry(); });
  if (bSkip) bSkip->onClick.AddListener([this] { OnSkip(); });
}

void MenuLose::OnEnable() { ShowLevel(tLevelTitle); }

void MenuLose::OnRetry() {
  PlayPop();
  engine::Ref<Game> g = game();
  ShowInterstitial(
      [g] {
        if (g) g->SetState(States::Home);
      },
      Vantro::AdsManager::PLACEMENT_RETRY);
}

void MenuLose::OnSkip() {
  PlayPop();
  engine::Ref<Game> g = game();
  ShowRewarded([g](bool earned) {
    // Without the reward nothing changes, and the game stays in its current state.
    if (earned && g) g->Win();
  });
}

}  // namespace Tovrin
