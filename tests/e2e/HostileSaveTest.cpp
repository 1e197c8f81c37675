// A hand-edited save with values no play could have stored: each is clamped or
// chosen anew with one log line, and the game starts and counts on from there.
#include <gtest/gtest.h>

#include <climits>

#include "RunFixture.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/services/I18nManager.h"
#include "game/services/TRDataManager.h"
#include "game/services/TRManager.h"

namespace {

using engine::PlayerPrefs;
using Tovrin::Vantro::I18nManager;

class HostileSave : public phonerun_test::RunTest {
 protected:
  void TearDown() override {
    I18nManager::systemLanguage.reset();
    RunTest::TearDown();
  }
};

TEST_F(HostileSave, ValuesBelowTheirFloorAndAnUnknownLanguageAreTakenBackWithOneLineEach) {
  PlayerPrefs::SetInt("BatteryLvl1", -5);
  PlayerPrefs::SetInt("TR_PLAYER_LAUNCH_COUNT1", INT_MIN);
  PlayerPrefs::SetInt("TR_PLAYER_GAME_COUNT1", INT_MIN);
  PlayerPrefs::SetInt("LEVEL_WON1", -2);
  PlayerPrefs::SetString("LANGUAGE1", "XX");
  I18nManager::systemLanguage = engine::SystemLanguage::French;
  Boot();
  StepFrames(5);
  const auto* service = hub()->dataManager.get();

  EXPECT_EQ(data()->GetBatteryLevel(), 1);
  EXPECT_EQ(service->GetPlayerLaunchCount(), 1) << "counted from 0";
  EXPECT_EQ(service->GetLanguage(), "FR") << "chosen from the device as on a first launch";
  EXPECT_EQ(hub()->i18nManager->GetString("Play"), "Jouer");
  Play();
  game()->Win();
  EXPECT_EQ(service->GetPlayerGameCount(), 1);
  EXPECT_EQ(service->GetLevelWon(), 1);
  data()->GetBatteryLevel();  // asked again: no second line

  for (const char* line : {"stored BatteryLvl1 is -5, below 1; using 1", "stored TR_PLAYER_LAUNCH_COUNT1 is -2147483648",
                           "stored TR_PLAYER_GAME_COUNT1 is -2147483648", "stored LEVEL_WON1 is -2, below 0",
                           "the stored language \"XX\" is no language the game knows"})
    EXPECT_EQ(log.CountContaining(line), 1u) << line;
}

}  // namespace
