/*
 * Wires the run overlay's buttons once in Start, while each enable refreshes the title, the music
 * and the hint. Both button handlers pass an ad helper a callback that captures the game reference
 * rather than the menu, so the run ends or is won inside that callback and not on the tap itself.
 */
#include "game/menus/MenuGame.h"

#include "engine/tween/TransformTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextBase.h"
#include "engine/ui/UITweens.h"
#include "game/flow/Game.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/services/SoundManager.h"
#include "game/services/TRManager.h"

namespace Tovrin {

PR_REGISTER(MenuGame)
PR_REGISTER(Notif)

void MenuGame::DeclareFields(engine::FieldBuilder<MenuGame>& f) {
  f.Field("bBack", &MenuGame::bBack)
      .Field("bSkip", &MenuGame::bSkip)
      .Field("unlock", &MenuGame::unlock)
      .Field("tLevelTitle", &MenuGame::tLevelTitle)
      .Field("tHint", &MenuGame::tHint);
}

void MenuGame::Start() {
  if (bBack) bBack->onClick.AddListener([this] { OnBack(); });
  if (bSkip) bSkip->onClick.AddListener([this] { OnSkip(); });
  if (unlock) unlock->SetActive(false);
}

void MenuGame::OnEnable() {
  ShowLevel(tLevelTitle);
  if (auto hub = trManager()) hub->PlayMusic(Vantro::SoundManager::MUSIC_RUN);
  if (tHint) {
    // A fade left from an earlier display would keep lowering the alpha, so it is killed before
    // the hint is made opaque again.
    _hintFade.Kill();
    engine::Color c = tHint->color;
    c.a = 1;
    tHint->color = c;
    _hintFade = engine::DOFade(tHint.get(), 0, HINT_FADE).SetDelay(HINT_SECONDS);
  }
}

void MenuGame::OnBack() {
  PlayPop();
  engine::Ref<Game> g = game();
  ShowInterstitial([g] {
    if (!g) return;
    // A missing player or character skips only the stop; the game still goes home.
    if (auto p = player(); p && p->character) p->character->runSpeed = 0;
    g->SetState(States::Home);
  });
}

void MenuGame::OnSkip() {
  PlayPop();
  engine::Ref<Game> g = game();
  ShowRewarded([g](bool earned) {
    if (earned && g) g->Win();
  });
}

void MenuGame::ActiveNotif(engine::Sprite* sprite) {
  if (!unlock) return;
  unlock->SetActive(true);
  if (auto* image = unlock->GetComponentInChildren<engine::Image>()) image->sprite = sprite;
}

void Notif::OnEnable() {
  if (lifetime > 0) InvokeCallback(lifetime, [this] { Stop(); });
}

void Notif::Stop() { gameObject()->SetActive(false); }

}  // namespace Tovrin
