// PauseCard: what a run shows when the game comes back from the background. A
// player who left mid-run is not thrown back into it: the run stays frozen under
// a "Tap to continue" card, and after the tap a short 3-2-1 count gives the thumb
// time to find the phone before the road moves again. Back in any other state the
// game simply resumes. It sits on its own canvas above the in-run menu and below
// the ads.
#pragma once
#include "game/foundation/TRBehaviour.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace Tovrin {

class PauseCard : public TRBehaviour {
  PR_OBJECT(PauseCard, TRBehaviour)

  // The count before the run moves again, and each step's length (seconds, real time).
  static constexpr int COUNT_FROM = 3;
  static constexpr float COUNT_STEP = 0.6f;

  // The full-screen card (hidden when nothing is held), the button that covers it,
  // the prompt shown until the tap and the label of the count.
  engine::Ref<engine::GameObject> card;
  engine::Ref<engine::Button> bContinue;
  engine::Ref<engine::GameObject> prompt;
  engine::Ref<engine::Text> tCount;

  static void DeclareFields(engine::FieldBuilder<PauseCard>& f);

  // The run is held: the card is up or its count runs.
  bool isHolding() const { return _holding; }
  // The count after the tap is running.
  bool isCounting() const { return _countLeft > 0; }
  // Freezes the run under the card (what coming back in a run does).
  void Hold();

 protected:
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnTeardownNotQuitting() override;

 private:
  void OnTap();
  void Release();
  void ShowCount();

  bool _holding = false;
  float _heldTimeScale = 1.0f;
  float _countLeft = 0;  // seconds of real time
  int _shownCount = 0;
  int _stateListener = 0;
};

}  // namespace Tovrin
