// BonusApp: a bonus-app offer on the home menu. Each time a level has loaded it rolls
// one of its apps (the icon flickers through the candidates, then settles on the
// result); a tap asks for a rewarded ad and, when the reward is earned, puts the
// rolled app on the phone for three levels (or upgrades the same app taken in this
// level) and rolls again.
#pragma once
#include <string>
#include <vector>

#include "engine/ui/TextBase.h"
#include "game/apps/BtApp.h"
#include "game/foundation/TRBehaviour.h"

namespace Tovrin {

class BonusApp : public TRBehaviour {
  PR_OBJECT(BonusApp, TRBehaviour)

  static constexpr int BONUS_HP = 3;
  static constexpr float ROLL_INTERVAL = 0.1f;  // seconds between two flickers
  static constexpr float ROLL_TIME = 1.25f;     // seconds the flicker lasts
  static constexpr float REVEAL_TIME = 1.35f;   // seconds until the result shows

  std::vector<engine::Ref<BtApp>> apps;
  engine::Ref<engine::Button> bBonus;
  engine::Ref<engine::Image> iApp;
  // What the offer gives and for how long, in the player's language.
  engine::Ref<engine::Text> tInfo;
  engine::Ref<BtApp> _app;
  std::vector<engine::Ref<BtApp>> _candidates;
  bool setApp = true;

  static void DeclareFields(engine::FieldBuilder<BonusApp>& f) {
    f.Field("apps", &BonusApp::apps)
        .Field("bBonus", &BonusApp::bBonus)
        .Field("iApp", &BonusApp::iApp)
        .Field("tInfo", &BonusApp::tInfo);
  }

  // Draws the app of the next grant and starts the flicker.
  void RandomApp();
  // The apps the offer draws from: those of `apps` the player has met on the road.
  const std::vector<engine::Ref<BtApp>>& Candidates();
  // One frame of the flicker: a woosh and a random candidate's icon.
  void SpriteRoll();
  // Grants the rolled app (after an earned reward), then rolls the next one.
  void AddApp();
  // The rolling flicker is running.
  bool isRolling() const { return _rolling; }
  // The words under the offer for `app`: its name, then how many runs it lasts.
  static std::string Info(const BtApp& app);

 protected:
  void Start() override;
  void OnDisable() override;
  void OnTeardownNotQuitting() override;

 private:
  void OnTap();
  void RollStep();
  void StopRoll();
  void ShowIcon(const BtApp* app);
  // The rolled app's icon and words, once the flicker has settled.
  void Reveal();
  // Shows the words of the rolled app under their backdrop, or hides them.
  void ShowInfo(bool shown);

  bool _rolling = false;
  engine::RoutineHandle _rollRoutine;
  int _clickListener = 0;
  int _stateListener = 0;
  int _mapListener = 0;
  int _languageListener = 0;
};

}  // namespace Tovrin
