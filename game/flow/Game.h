// Game: the game-flow controller, registered as GAME. Holds the current state,
// announces every change (listeners run before the menus change), shows the menu
// of each state, reports runs to the service hub, advances the stored level after
// a win and builds the map for the next run on every entry into Home, and hands the
// phone's back button to the top-most panel. Also answers the game's A/B switches.
#pragma once
#include "engine/core/Event.h"
#include "game/flow/States.h"
#include "game/foundation/TRBehaviour.h"

namespace Tovrin {

class Map;
class MenuHome;
class MenuGame;
class MenuLose;
class MenuWin;
class MenuSkins;

class Game : public TRBehaviour {
  PR_OBJECT(Game, TRBehaviour)

  StateChangeEvent onStateChange;
  // Raised when a freshly built map has started.
  engine::Event<> onMapLoaded;

  engine::Ref<MenuHome> menuHome;
  engine::Ref<MenuGame> menuGame;
  engine::Ref<MenuLose> menuLose;
  engine::Ref<MenuWin> menuWin;
  engine::Ref<MenuSkins> menuSkins;
  // The live level, a child of this object; absent until the first Reset.
  engine::Ref<Map> map;

  static void DeclareFields(engine::FieldBuilder<Game>& f);

  States state() const { return _state; }
  // Runs the transition: nothing when unchanged; else store, announce, then menus.
  void SetState(States v);

  void HideAllMenus();
  // Destroys the current map and builds the template the level loader offers.
  void Reset();
  // Guarded end-of-run requests: a run ends once, and a win is never turned into a loss.
  void Win();
  void Lose();
  // The phone crossed the finish line alive: the win it has earned lands a moment
  // later, and nothing in between (a slide off the bridge) may lose the run.
  void FinishCrossed() { _finishCrossed = _state == States::Playing; }
  // Called by the map on its first frame.
  void MapLoaded();

  // A/B switches.
  bool ABEasierV2() const { return false; }
  bool ABHarder() const { return true; }
  bool ABUnlockRoad() const { return true; }
  bool AbChangeControl() const { return false; }
  bool AnyABEnd() const { return false; }
  bool ABSkinSystem() const;
  bool ABFixNoPlay() const;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  // Gives the back button's press to the top-most panel: the settings panel, then
  // the menu on show. A full-screen ad takes the press itself.
  void HandleBackButton();
  void StopCharacter();
  States _state = States::None;
  bool _finishCrossed = false;  // until the next change of state
};

}  // namespace Tovrin
