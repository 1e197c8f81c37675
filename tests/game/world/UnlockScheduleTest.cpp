/*
 * Builds small levels from strings of letters, lets UnlockManager read them on its first frame,
 * and compares the resulting schedule as text. Levels have to be added before Schedule is called,
 * since that call creates the manager and steps the frame. App hands out one object per letter,
 * which is how an app offered again in a later level can be recognised as known. The final test
 * checks the shipped levels instead.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CaseName.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "game/GameFixture.h"
#include "game/apps/BtApp.h"
#include "game/apps/Gate.h"
#include "game/world/MapManager.h"
#include "game/world/UnlockManager.h"

using namespace Tovrin;
using phonerun_test::GameTest;

namespace {

// Level templates of the test's own: dormant trees under an inactive shelf, each a
// Map with a "Gates" child whose gates offer apps named by one letter.
class UnlockSchedule : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    _shelf = Make("Shelf");
    _shelf->SetActive(false);
    _order = MakeWith<MapManager>("Levels");
    // Makes the levels come from the list this fixture fills, not from the shipped files.
    _order->useMapOrder = true;
  }

  BtApp* App(const std::string& name) {
    // A letter seen before returns the same app; a new object here would make a repeated app look
    // new.
    if (auto it = _apps.find(name); it != _apps.end()) return it->second;
    engine::GameObject* go = Make("Bt" + name, _shelf->transform());
    auto* app = go->AddComponent<BtApp>();
    engine::GameObject* button = Make("bAction", go->transform());
    _sprites.push_back(engine::Sprite::Create(nullptr, {0, 0, 1, 1}));
    _sprites.back()->name = name;
    // The image holds a raw pointer. The sprites are owned through unique_ptr, so they stay in
    // place when the vector grows.
    button->AddComponent<engine::Image>()->sprite = _sprites.back().get();
    app->bAction = button->AddComponent<engine::Button>();
    return _apps[name] = app;
  }
  // A level whose gates offer `apps` in child order ('.' is a decoration without a Gate).
  Map* Level(const std::string& apps, bool withGates = true) {
    // Named from the list size before the push, so the first level is Map0 and the name matches
    // its index, which Schedule reads back.
    engine::GameObject* go = Make("Map" + std::to_string(_order->mapOrder.size()), _shelf->transform());
    auto* map = go->AddComponent<Map>();
    if (withGates) {
      engine::GameObject* gates = Make("Gates", go->transform());
      for (char a : apps) {
        engine::GameObject* g = Make(std::string("Gate") + a, gates->transform());
        if (a != '.') g->AddComponent<Gate>()->app = App(std::string(1, a));
      }
    }
    _order->mapOrder.push_back(map);
    return map;
  }
  // The schedule as "C1 E2": each entry's app and level.
  std::string Schedule() {
    auto* unlocks = MakeWith<UnlockManager>("Unlocks");
    Step();  // its first frame builds the schedule
    std::string out;
    for (const AppUnlockInfo& u : unlocks->Unlocks()) {
      if (!out.empty()) out += ' ';
      // An entry's app is the icon sprite, whose name is the bare letter, so app C first met in
      // Map1 prints as "C1".
      out += u.app->name + std::to_string(AppUnlockInfo::LevelIndex(u.map));
    }
    return out;
  }

  engine::GameObject* _shelf = nullptr;
  MapManager* _order = nullptr;
  std::map<std::string, BtApp*> _apps;
  std::vector<std::unique_ptr<engine::Sprite>> _sprites;
};

struct ScheduleCase {
  const char* what;
  std::vector<std::string> levels;
  const char* schedule;
};

class ScheduleCases : public UnlockSchedule, public ::testing::WithParamInterface<ScheduleCase> {};

TEST_P(ScheduleCases, ListsTheFirstNewAppOfEachLevel) {
  const ScheduleCase& c = GetParam();
  for (const std::string& apps : c.levels) Level(apps);
  EXPECT_EQ(Schedule(), c.schedule) << c.what;
}

// Trace of the first case: level 0 makes A and B known, level 1 brings C and D but lists only C,
// and level 2 finds D already known and lists E, giving "C1 E2".
INSTANTIATE_TEST_SUITE_P(
    Levels, ScheduleCases,
    ::testing::Values(
        ScheduleCase{"a later level's first new app; D is seen in level 1 and never listed", {"AB", "ACD", "DE"}, "C1 E2"},
        ScheduleCase{"the first level's apps are known from the start", {"AB"}, ""},
        ScheduleCase{"a level of known apps has no entry", {"A", "A", "AB"}, "B2"},
        ScheduleCase{"a gate repeated in one level is one app", {"A", "BB", "B"}, "B1"},
        ScheduleCase{"decoration beside the gates is skipped", {"A.", ".B."}, "B1"},
        ScheduleCase{"an app is listed with the first level that offered it", {"A", "BC", "CB", "D"}, "B1 D3"}),
    phonerun_test::ByWhat());

TEST_F(UnlockSchedule, ALevelWithoutGatesIsNamedAndTheNextOneIsRead) {
  Level("A");
  Level("B", /*withGates=*/false);
  Level("C");
  // The level without gates still takes up index 1, so C is listed at 2, and B is never offered.
  EXPECT_EQ(Schedule(), "C2");
  EXPECT_EQ(log.CountContaining("Map1 has no \"Gates\" child"), 1u);
}

TEST_F(UnlockSchedule, LevelIndexReadsTheTemplateName) {
  // Only "Map" in that exact case followed by digits alone gives an index. No digits, a sign,
  // trailing letters or a number too large for int all give -1.
  const std::vector<std::pair<const char*, int>> cases = {
      {"Map0", 0}, {"Map7", 7}, {"Map12", 12}, {"Map", -1}, {"Map-1", -1}, {"Map1a", -1}, {"Level3", -1},
      {"map3", -1}, {"Map99999999999", -1}};
  for (const auto& [name, index] : cases) EXPECT_EQ(AppUnlockInfo::LevelIndex(name), index) << name;
}

// The game's own levels: the first offers fire, the second brings lightning.
TEST_F(GameTest, TheAuthoredLevelsUnlockLightningOnTheSecond) {
  StartGame();
  Step();
  UnlockManager* unlocks = UnlockManager::Instance();
  ASSERT_NE(unlocks, nullptr);
  ASSERT_TRUE(unlocks->built());
  ASSERT_FALSE(unlocks->Unlocks().empty());
  const AppUnlockInfo& first = unlocks->Unlocks().front();
  // Template names count from 0, so index 1 is the second level.
  EXPECT_EQ(AppUnlockInfo::LevelIndex(first.map), 1);
  auto* elec = engine::Resources::Load<BtApp>("Apps/BtElec");
  ASSERT_NE(elec, nullptr);
  // Entries hold the icon and not the app itself, so the comparison is with the icon of the loaded
  // app.
  EXPECT_EQ(first.app.get(), elec->AppIcon());
}

}  // namespace
