/*
 * Drives the game's states directly through SetState, Lose and Win, without menu taps, and checks
 * what each change does to the menus, the map, the stored level and the hub's counts of games. A
 * usual round is Boot into Home, Play, then Lose or Win, then BackHome, which brings up the map
 * for the level now stored. State changes take effect within the call, while replacing a map needs
 * a frame to finish, hence the Step in BackHome. The level is kept in PlayerPrefs, so a test that
 * starts further on must write it before Boot.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/GameFixture.h"
#include "game/menus/Menus.h"
#include "game/player/Character.h"
#include "game/player/Player.h"

using namespace Tovrin;
using phonerun_test::GameTest;

namespace {

class GameFlow : public GameTest {
 protected:
  // Start-up and the first frame: the game enters Home with the map of the stored level.
  void Boot() {
    // StartGame alone leaves the state at None; the Step after it is what enters Home.
    StartGame();
    Step();
  }
  // No frame is stepped, so a test can look at the state and the menus just as SetState leaves
  // them.
  void Play() { game()->SetState(States::Playing); }
  // The lose menu's retry and the win menu's continue both return Home.
  void BackHome() {
    game()->SetState(States::Home);
    Step();
  }
  // Objects under the game that carry a map, on their way out or not (the phone lives there too).
  size_t MapObjects() const {
    size_t n = 0;
    for (const auto& ch : game()->gameObject()->children()) n += ch->GetComponent<Map>() != nullptr;
    return n;
  }
  // Counts games started, unlike GetLevelPlayed, which the tests below see rise when a run
  // finishes.
  int GamesCounted() { return hub()->dataManager->GetPlayerGameCount(); }
  // The order is home, in-run, lose, win, skins, and the literals in the tests rely on it: {false,
  // true, false, false, false} means only the in-run menu is up.
  std::vector<bool> MenusShown() {
    Game* g = game();
    return {g->menuHome->isDisplayed(), g->menuGame->isDisplayed(), g->menuLose->isDisplayed(),
            g->menuWin->isDisplayed(), g->menuSkins->isDisplayed()};
  }
};

TEST_F(GameFlow, StartUpEntersHomeOnceWithOneMapUnderTheGame) {
  StartGame();
  ASSERT_NE(game(), nullptr);
  EXPECT_EQ(game()->state(), States::None);
  EXPECT_EQ(TRBehaviour::trManager().get(), hub()) << "the hub exists before the first scene object";
  // Far more frames than the start needs, so that a second entry into Home would have time to
  // appear in the log.
  StepFrames(120);
  EXPECT_EQ(game()->state(), States::Home);
  EXPECT_EQ(log.CountContaining("[Game] state None -> Home"), 1u);
  EXPECT_EQ(log.CountContaining("[Game] state"), 1u);
  EXPECT_EQ((MenusShown()), (std::vector<bool>{true, false, false, false, false}));
  ASSERT_EQ(LiveMaps().size(), 1u);
  EXPECT_EQ(MapObjects(), 1u);
  EXPECT_EQ(MapName(), "Map0");
  EXPECT_EQ(game()->map.get(), LiveMaps()[0]);

  game()->SetState(States::Home);  // a second entry into Home changes nothing
  Step();
  EXPECT_EQ(MapObjects(), 1u);
  EXPECT_EQ(log.CountContaining("[Game] state"), 1u);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

// Pins the order inside a state change: the new state is set first, then the listeners run, and
// only then are the menus switched. A listener can therefore still see which menu is being left.
TEST_F(GameFlow, ListenersSeeTheNewStateWhileThePreviousMenusAreStillShown) {
  Boot();
  std::vector<std::pair<States, std::vector<bool>>> seen;
  game()->onStateChange.AddListener([&](States s) {
    EXPECT_EQ(game()->state(), s);
    seen.push_back({s, MenusShown()});
  });
  Play();
  game()->Lose();
  // Has to be an ASSERT, because the lines below index both entries.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].first, States::Playing);
  EXPECT_EQ(seen[0].second, (std::vector<bool>{true, false, false, false, false}));
  EXPECT_EQ(seen[1].first, States::Lose);
  EXPECT_EQ(seen[1].second, (std::vector<bool>{false, true, false, false, false}));
  EXPECT_EQ((MenusShown()), (std::vector<bool>{false, false, true, false, false}));
}

TEST_F(GameFlow, EndOfRunRequestsAreGuarded) {
  Boot();
  game()->Lose();  // in Home
  game()->Win();
  EXPECT_EQ(game()->state(), States::Home);
  EXPECT_FALSE(hub()->HasGameStarted);

  Play();
  EXPECT_EQ(GamesCounted(), 1);
  game()->Win();
  EXPECT_EQ(game()->state(), States::Win);
  EXPECT_EQ(data()->GetLevel(), 2);
  // Taken after the win has been counted, so a second finish by either call below would show as a
  // difference.
  const int played = hub()->dataManager->GetLevelPlayed();
  game()->Lose();  // a win is never turned into a loss
  game()->Win();   // and a run ends once
  EXPECT_EQ(game()->state(), States::Win);
  EXPECT_EQ(data()->GetLevel(), 2);
  EXPECT_EQ(hub()->dataManager->GetLevelPlayed(), played);
}

// Win is accepted from Lose as well as from Playing. The level moves from 1 to 2, but the hub's
// run was closed by the loss, so games played stays at 1 and games won at 0.
TEST_F(GameFlow, ARewardedSkipFromTheLoseMenuWinsWithoutCountingTheRunTwice) {
  Boot();
  Play();
  game()->Lose();
  EXPECT_EQ(hub()->dataManager->GetLevelPlayed(), 1);
  EXPECT_EQ(hub()->dataManager->GetLevelWon(), 0);
  game()->Win();
  EXPECT_EQ(game()->state(), States::Win);
  EXPECT_EQ(data()->GetLevel(), 2);
  EXPECT_EQ(hub()->dataManager->GetLevelPlayed(), 1) << "the loss already finished the game";
  EXPECT_EQ(hub()->dataManager->GetLevelWon(), 0);
}

TEST_F(GameFlow, ALossAndARetryRebuildTheSameTemplateAndAWinBuildsTheNext) {
  Boot();
  // Kept to compare by address: after the retry the loader must hold the very same template, not
  // merely one with the same name.
  Map* first = loader()->mapLast.get();
  ASSERT_NE(first, nullptr);
  Play();
  game()->Lose();
  BackHome();
  EXPECT_EQ(loader()->mapLast.get(), first);
  EXPECT_EQ(MapName(), "Map0");
  EXPECT_EQ(data()->GetLevel(), 1);

  Play();
  game()->Win();
  EXPECT_EQ(data()->GetLevel(), 2);
  // Reads the store itself rather than the data object. The default of 0 makes a level that was
  // never written fail. Level 2 then builds Map1, as map names count from 0.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("LEVEL1", 0), 2);
  BackHome();
  EXPECT_EQ(MapName(), "Map1");
  EXPECT_EQ(MapObjects(), 1u) << "the old map is gone by the end of the frame";
}

TEST_F(GameFlow, TheNewMapHasResetThePhoneBeforeItsLoadedListenersRun) {
  Boot();
  Play();
  Character* phone = TRBehaviour::player()->character.get();
  ASSERT_NE(phone, nullptr);
  // Moves the phone away from the start; otherwise the position seen by the listener would be zero
  // even without a reset.
  phone->transform()->SetPosition({2.0f, 0.0f, 30.0f});
  game()->Lose();
  std::vector<engine::Vector3> seen;
  // Added after the loss, so it hears only the load for the retry. The position is copied during
  // the callback, because reading it after BackHome would not show whether the reset came first.
  game()->onMapLoaded.AddListener([&] { seen.push_back(phone->transform()->position()); });
  BackHome();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], engine::Vector3(0, 0, 0));
}

TEST_F(GameFlow, PastTheLastLevelARandomLaterMapIsDrawnAndKeptUntilWon) {
  // Written before Boot because the first map is chosen there. Maps run from Map0 to Map39, so
  // level 41 is the first without one of its own.
  engine::PlayerPrefs::SetInt("LEVEL1", 41);  // forty authored maps
  Boot();
  const int ignore = loader()->ignoreFirstMapRandom;
  ASSERT_EQ(loader()->numberMaps, 40);
  std::set<std::string> drawn;
  // Runs 240 levels, 41 to 280, each lost once and then won. The loss must keep the drawn map and
  // the win leads to the next draw, so 240 draws are collected for the comparison at the end.
  for (int level = 41; level < 281; ++level) {
    const std::string name = MapName();
    // Drops the leading "Map" to get the number, so "Map17" gives 17.
    const int index = std::stoi(name.substr(3));
    EXPECT_GE(index, ignore) << "level " << level;
    EXPECT_LT(index, 40) << "level " << level;
    drawn.insert(name);
    Play();
    game()->Lose();
    BackHome();
    EXPECT_EQ(MapName(), name) << "a lost level replays its drawn map";
    Play();
    game()->Win();
    BackHome();
  }
  std::set<std::string> later;
  for (int i = ignore; i < 40; ++i) later.insert("Map" + std::to_string(i));
  EXPECT_EQ(drawn, later) << "every map past the first ones is drawn in time";
}

// Going Home without Win or Lose leaves the hub's game open. The second Play joins it and the
// count stays at 1; the loss then closes it as one game played, and only the next Play counts a
// second.
TEST_F(GameFlow, AnAbandonedRunIsNeverFinished) {
  Boot();
  Play();
  game()->SetState(States::Home);  // the in-run menu's back button
  Step();
  Play();  // ignored by the hub: the first run never finished
  EXPECT_EQ(GamesCounted(), 1);
  game()->Lose();
  EXPECT_EQ(hub()->dataManager->GetLevelPlayed(), 1);
  BackHome();
  Play();
  EXPECT_EQ(GamesCounted(), 2);
}

TEST_F(GameFlow, SwitchesAnswerFixedValuesAndTheHubsSampleForTheTwoTests) {
  Boot();
  EXPECT_FALSE(game()->ABEasierV2());
  EXPECT_TRUE(game()->ABHarder());
  EXPECT_TRUE(game()->ABUnlockRoad());
  EXPECT_FALSE(game()->AbChangeControl());
  EXPECT_FALSE(game()->AnyABEnd());
  // The sample is read, not set, so the two checks hold whichever group the player was put in.
  const std::string sample = hub()->GetPlayerSample();
  EXPECT_EQ(game()->ABSkinSystem(), sample == "1-skin-system");
  EXPECT_EQ(game()->ABFixNoPlay(), sample == "1-fix-no-play");
}

TEST_F(GameFlow, WithoutTheHubTheGameStillRunsItsStates) {
  // Loading the scene directly skips StartGame and with it the hub. Levels must still advance, and
  // a switch that depends on the hub's sample must answer false.
  ASSERT_TRUE(engine::SceneManager::LoadScene("Game"));  // no start-up hook ran
  Step();
  EXPECT_EQ(game()->state(), States::Home);
  game()->SetState(States::Playing);
  game()->Win();
  EXPECT_EQ(data()->GetLevel(), 2);
  EXPECT_FALSE(game()->ABSkinSystem());
  EXPECT_EQ(LiveMaps().size(), 1u);
}

}  // namespace
