/*
 * Runs the game as a state machine: SetState is the one place where a change is announced,
 * reported to the service hub and turned into a visible menu. Entering Home also rebuilds the
 * level through Reset, so a finished run gets its next map there. Win and Lose guard the ends of a
 * run and stop the phone before they change the state. The back button goes to the topmost screen
 * that is open.
 */
#include "game/flow/Game.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "game/foundation/DataManager.h"
#include "game/menus/Menus.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/services/SettingManager.h"
#include "game/services/TRManager.h"
#include "game/world/Map.h"
#include "game/world/ResourcesManager.h"

namespace Tovrin {

PR_REGISTER(Game)

void Game::DeclareFields(engine::FieldBuilder<Game>& f) {
  f.Field("menuHome", &Game::menuHome)
      .Field("menuGame", &Game::menuGame)
      .Field("menuLose", &Game::menuLose)
      .Field("menuWin", &Game::menuWin)
      .Field("menuSkins", &Game::menuSkins);
}

const char* ToString(States s) {
  switch (s) {
    case States::None: return "None";
    case States::Home: return "Home";
    case States::Playing: return "Playing";
    case States::Lose: return "Lose";
    case States::Win: return "Win";
  }
  return "?";
}

void Game::Awake() {
  TRBehaviour::Awake();
  // Registered here because Start reaches the game through game().
  SetGame(this);
}

void Game::Start() {
  if (auto g = game()) g->SetState(States::Home);
}

void Game::Update() { HandleBackButton(); }

void Game::HandleBackButton() {
  engine::Input* input = engine::Input::Find();
  // Under a full-screen ad the press is the ad's (it closes itself where it allows).
  if (!input || !input->backButtonDown() || AMenu::IsAdVisible()) return;
  // The settings lie over the menus, so while they are shown no menu gets the press, even if
  // UseBackButton refuses it.
  if (auto hub = trManager(); hub && hub->settingManager && hub->settingManager->isShown()) {
    if (input->UseBackButton()) hub->settingManager->Hide();
    return;
  }
  // The order is the priority: the first menu found open takes the press and the search ends, so
  // an open skins menu goes before the home menu.
  const engine::Ref<AMenu> menus[] = {menuSkins, menuGame, menuLose, menuWin, menuHome};
  for (const auto& m : menus)
    if (m && m->isDisplayed() && m->gameObject()->activeInHierarchy()) {
      if (input->UseBackButton()) m->OnBackButton();
      return;
    }
}

void Game::SetState(States v) {
  // Asking for the current state does nothing: a second Home neither rebuilds the level nor calls
  // the listeners.
  if (v == _state) return;
  // With no level built (not one template loads) a run could never end: the game
  // stays where it is.
  if (v == States::Playing && !map && resourcesManager()) {
    // Reached only when there is a resources manager; without one, Playing is entered even with no
    // map.
    engine::Debug::LogError("[Game] no level to play: the run does not start");
    return;
  }
  const States previous = _state;
  _finishCrossed = false;
  _state = v;
  engine::Debug::Log(std::string("[Game] state ") + ToString(previous) + " -> " + ToString(v));
  // Listeners run after _state has changed but before the hub, the menus and Reset, so on Home
  // they still find the old map.
  onStateChange.Invoke(v);

  auto hub = trManager();
  switch (v) {
    case States::Home:
      HideAllMenus();
      if (menuHome) menuHome->Display();
      Reset();
      break;
    case States::Playing: {
      const auto data = dataManager();
      if (hub) hub->OnGameStarted(data ? data->GetLevel() : DataManager::DEFAULT_LEVEL);
      HideAllMenus();
      if (menuGame) menuGame->Display();
      break;
    }
    case States::Lose:
      if (hub) hub->OnGameFinished(false, 0);
      HideAllMenus();
      if (menuLose) menuLose->Display();
      break;
    case States::Win:
      // The next Reset picks the new level's map instead of repeating this one.
      if (auto loader = resourcesManager()) loader->mapLast = nullptr;
      // The hub hears of the win before NextLevel moves the saved level on, so anything it reads
      // during the call still belongs to the level just won.
      if (hub) hub->OnGameFinished(true, 0);
      if (auto data = dataManager()) data->NextLevel();
      HideAllMenus();
      if (menuWin) menuWin->Display();
      break;
    case States::None: break;
  }
}

void Game::HideAllMenus() {
  if (menuHome) menuHome->Hide();
  if (menuGame) menuGame->Hide();
  if (menuLose) menuLose->Hide();
  if (menuWin) menuWin->Hide();
  if (menuSkins) menuSkins->Hide();
}

void Game::Reset() {
  if (map) engine::Object::Destroy(map->gameObject());
  // Cleared before the template is looked up, so a failed build leaves no pointer to the old level
  // and SetState can refuse Playing.
  map = nullptr;
  auto loader = resourcesManager();
  Map* tmpl = loader ? loader->GetMap() : nullptr;
  if (!tmpl) {
    engine::Debug::LogError("[Game] no map template to build: the level stays empty");
    return;
  }
  const auto data = dataManager();
  engine::Debug::Log("[Game] level " + std::to_string(data ? data->GetLevel() : DataManager::DEFAULT_LEVEL) + ": " +
                     tmpl->gameObject()->name);
  engine::GameObject* live = engine::Instantiate(tmpl->gameObject(), transform());
  // The template is only copied; map points to the live copy, and stays null if the copy has no
  // Map.
  map = live ? live->GetComponent<Map>() : nullptr;
}

void Game::StopCharacter() {
  if (auto p = player())
    if (p->character) p->character->runSpeed = 0;
}

void Game::Win() {
  // A win is also accepted after a loss, whereas Lose needs a run in progress with the finish not
  // yet crossed: a win can replace a loss, but a loss cannot replace a win.
  if (_state != States::Playing && _state != States::Lose) return;
  // Comes before SetState, so listeners and menus already find the run speed at 0.
  StopCharacter();
  SetState(States::Win);
}

void Game::Lose() {
  if (_state != States::Playing || _finishCrossed) return;
  StopCharacter();
  SetState(States::Lose);
}

void Game::MapLoaded() {
  if (onMapLoaded.listenerCount() > 0) onMapLoaded.Invoke();
}

bool Game::ABSkinSystem() const {
  auto hub = trManager();
  // Without a hub the player counts as outside the sample, so the feature stays off.
  return hub && hub->IsPlayerSample("skin-system");
}

bool Game::ABFixNoPlay() const {
  auto hub = trManager();
  return hub && hub->IsPlayerSample("fix-no-play");
}

}  // namespace Tovrin
