// The save held locked by another program (the sqlite3 shell after BEGIN EXCLUSIVE)
// while the player wins a level, unlocks a skin and changes the language: the game
// never waits for it inside a frame, plays on from memory, and everything it changed
// reaches the file in the frame after the lock goes.
#include <gtest/gtest.h>

#include "RunFixture.h"
#include "SaveLock.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/services/I18nManager.h"
#include "game/services/TRManager.h"

namespace {

using engine::PlayerPrefs;
using Tovrin::States;

class LockedSave : public phonerun_test::RunTest {};

TEST_F(LockedSave, AWinASkinAndALanguageReachTheFileOnceTheLockGoes) {
  Boot(3);
  ASSERT_EQ(data()->GetLevel(), 3);
  int waits = 0;
  PlayerPrefs::SetLockWaiter([&](double) { ++waits; });
  auto lock = std::make_unique<phonerun_test::SaveLock>(prefs.path());
  ASSERT_TRUE(lock->held());

  Play();
  StepFrames(30);
  game()->Win();
  StepFrames(60);
  data()->UnlockSkin(2, true);
  data()->SetCurrentSkin(2);
  const std::string before = hub()->dataManager->GetLanguage();
  hub()->i18nManager->NextLanguages();
  const std::string language = hub()->dataManager->GetLanguage();
  ASSERT_NE(language, before);
  StepSeconds(10);  // far longer than any busy timeout

  EXPECT_EQ(waits, 0) << "a frame waited for the lock";
  EXPECT_EQ(PlayerPrefs::Locking().waitedSeconds, 0.0);
  EXPECT_EQ(PlayerPrefs::Locking().longestCallWaitSeconds, 0.0);
  EXPECT_GT(PlayerPrefs::Locking().heldBack, 0);
  EXPECT_EQ(data()->GetLevel(), 4) << "the game plays on from what it wrote";
  EXPECT_EQ(lock->Stored("LEVEL1"), "3") << "nothing reached the file while it was locked";

  lock->Release();
  Step();
  PlayerPrefs::SetLockWaiter(nullptr);
  EXPECT_EQ(PlayerPrefs::Locking().heldBack, 0);
  phonerun_test::SaveLock reader(prefs.path(), false);
  EXPECT_EQ(reader.Stored("LEVEL1"), "4");
  EXPECT_EQ(reader.Stored("PHONESKIN21"), "1");
  EXPECT_EQ(reader.Stored("PHONESKIN1"), "2");
  EXPECT_EQ(reader.Stored("LANGUAGE1"), language);
  EXPECT_EQ(reader.Stored("LEVEL_WON1"), "1");
  EXPECT_EQ(log.CountContaining("is locked by another program"), 1u);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

}  // namespace
