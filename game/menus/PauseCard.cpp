#include "game/menus/PauseCard.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextBase.h"
#include "game/flow/Game.h"
#include "game/menus/AMenu.h"

namespace Tovrin {

PR_REGISTER(PauseCard)

void PauseCard::DeclareFields(engine::FieldBuilder<PauseCard>& f) {
  f.Field("card", &PauseCard::card)
      .Field("bContinue", &PauseCard::bContinue)
      .Field("prompt", &PauseCard::prompt)
      .Field("tCount", &PauseCard::tCount);
}

void PauseCard::Start() {
  if (card) card->SetActive(false);
  if (bContinue) bContinue->onClick.AddListener([this] { OnTap(); });
  if (auto g = game())
    _stateListener = g->onStateChange.AddListener([self = engine::Ref<PauseCard>(this)](States s) {
      // The run ended under the card (the phone's back key): nothing is held any more.
      if (self && s != States::Playing && self->_holding) self->Release();
    });
}

void PauseCard::OnTeardownNotQuitting() {
  if (auto g = game(); g && _stateListener) g->onStateChange.RemoveListener(_stateListener);
  _stateListener = 0;
}

void PauseCard::OnApplicationPause(bool paused) {
  if (paused) return;
  const auto g = game();
  if (!g || g->state() != States::Playing) return;  // the menus simply come back
  if (AMenu::IsAdVisible()) return;                 // the ad itself holds the run, and gives it back
  Hold();
}

void PauseCard::Hold() {
  if (!_holding) {
    _heldTimeScale = engine::Time::timeScale();
    engine::Time::SetTimeScale(0);
    _holding = true;
    engine::Debug::Log("[PauseCard] back in a run: held until the player taps");
  }
  // Away again during the count: the count starts over after the next tap.
  _countLeft = 0;
  if (card) card->SetActive(true);
  if (prompt) prompt->SetActive(true);
  if (tCount) tCount->gameObject()->SetActive(false);
}

void PauseCard::OnTap() {
  if (!_holding || isCounting()) return;
  _countLeft = COUNT_FROM * COUNT_STEP;
  _shownCount = 0;
  if (prompt) prompt->SetActive(false);
  if (tCount) tCount->gameObject()->SetActive(true);
  ShowCount();
}

void PauseCard::ShowCount() {
  const int n = static_cast<int>(std::ceil(_countLeft / COUNT_STEP - 1e-4f));
  if (n == _shownCount || !tCount) return;
  _shownCount = n;
  tCount->text = std::to_string(n);
}

void PauseCard::Update() {
  if (!isCounting()) return;
  _countLeft -= engine::Time::unscaledDeltaTime();
  if (_countLeft > 0) {
    ShowCount();
    return;
  }
  Release();
}

void PauseCard::Release() {
  _countLeft = 0;
  _holding = false;
  if (card) card->SetActive(false);
  // An ad that closed under the card gave back the card's frozen clock; the run's is ours to give.
  engine::Time::SetTimeScale(_heldTimeScale);
}

}  // namespace Tovrin
