/*
 * Checks how progress is kept in the preferences store: key names, encodings, defaults, limits,
 * and play from a save that cannot be written. A key is its name followed by the family's version,
 * so LEVEL in version 1 is LEVEL1, and a skin's or character's index comes before that version.
 * Tests often write a raw value through PlayerPrefs and read it back through a data manager, or
 * the other way round, so both sides of the encoding are held in place. The game's and the
 * service's managers share a single store.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "game/GameFixture.h"

using namespace Tovrin;
using phonerun_test::GameTest;

namespace {

class Store : public GameTest {
 protected:
  // Each call creates another manager, so a test calls it once and keeps the pointer.
  DataManager* Data() { return MakeWith<DataManager>("DataManager"); }

  // Every key of the saved file with its value as text, read with SQLite itself.
  std::map<std::string, std::string> FileContents() {
    // Brings what is still in memory into the file before it is read from outside.
    engine::PlayerPrefs::Save();
    std::map<std::string, std::string> out;
    sqlite3* db = nullptr;
    // Opened read-only so that looking at the file cannot change it.
    EXPECT_EQ(sqlite3_open_v2(prefs.path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &st, nullptr), SQLITE_OK);
    // If the query could not be prepared, the statement is still null. The loop is then skipped
    // and the map comes back empty.
    while (st && sqlite3_step(st) == SQLITE_ROW) {
      const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
      // The column texts belong to SQLite and last only until the next step, so they are copied
      // into strings here. A null column becomes empty text.
      out[k ? k : ""] = v ? v : "";
    }
    // The statement has to go before the connection, which would otherwise refuse to close. Both
    // calls accept null.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
  }
};

TEST_F(Store, AFreshStoreReadsTheDefaults) {
  DataManager* d = Data();
  EXPECT_EQ(TRBehaviour::dataManager().get(), d);
  EXPECT_EQ(d->GetLevel(), 1);
  EXPECT_EQ(d->GetBatteryLevel(), 1);
  EXPECT_EQ(d->GetCurrentSkin(), 0);
  // Skin 0 is selected by default and still reads as locked, because the selection and the unlock
  // flags are separate keys.
  for (int k : {0, 1, 2, 7, 21}) EXPECT_FALSE(d->IsSkinUnlocked(k)) << k;
  EXPECT_EQ(d->GetPseudo(), "Player");
  EXPECT_EQ(d->GetNumCharacter(), -1);
  EXPECT_EQ(d->GetScore(), 0);
  EXPECT_EQ(d->GetCoins(), 0);
  EXPECT_TRUE(FileContents().empty()) << "reading writes nothing";
}

TEST_F(Store, TheSavedFileHoldsExactlyTheGamesAndTheServicesKeys) {
  StartGame();
  Step();  // the hub's first frame counts the launch
  DataManager* d = data();
  EXPECT_EQ(d->NextLevel(), 2);
  d->SetBatteryLevel(3);
  d->SetCurrentSkin(3);
  d->UnlockSkin(2, true);
  d->UnlockSkin(0, false);
  d->SetScore(40);
  d->SetPseudo("Ada");
  d->AddCoin();
  EXPECT_TRUE(d->IsUnlockNumCharacter(0));
  d->SetNumCharacter(0);
  auto* sd = hub()->dataManager.get();
  sd->SetSoundEffect(false);
  sd->SetLanguage("FR");
  sd->SetGdprAds(false);
  sd->SetKelpanRevenue({{"inter_demo_FR", 0.25}});

  auto file = FileContents();
  // These two values are not fixed, so they are taken from the file itself. Indexing adds an empty
  // entry for a missing key, which would then match its own expectation. The separate checks on
  // the timestamp and the sample catch that.
  const std::string sample = file["TR_PLAYER_SAMPLE1"];
  const std::string timestamp = file["TIMESTAMP1"];
  EXPECT_FALSE(timestamp.empty());
  // The whole map is compared, so an unexpected extra key fails as surely as a missing one. Flags
  // are stored as 1 and 0. PHONESKIN1 is the selected skin, while PHONESKIN21 is skin 2 followed
  // by version 1.
  const std::map<std::string, std::string> expected = {
      {"LEVEL1", "2"},
      {"BatteryLvl1", "3"},
      {"PHONESKIN1", "3"},
      {"PHONESKIN21", "1"},
      {"PHONESKIN01", "0"},
      {"BESTSCORE1", "40"},
      {"PSEUDO1", "Ada"},
      {"COINS1", "1"},
      {"NUMCHARACTER01", "1"},
      {"NUMCHARACTER1", "0"},
      {"TR_PLAYER_LAUNCH_COUNT1", "1"},
      {"TR_PLAYER_SAMPLE1", sample},
      {"TIMESTAMP1", timestamp},
      {"SOUNDEFFECT1", "0"},
      {"LANGUAGE1", "FR"},
      {"GDPR_ADS1", "0"},
      {"KELPAN_REVENUE1", "{\"inter_demo_FR\":0.25}"},
  };
  EXPECT_EQ(file, expected);
  EXPECT_TRUE(sample == "1-control" || sample == "1-skin-system" || sample == "1-fix-no-play") << sample;

  game()->SetState(States::Playing);
  game()->Lose();
  file = FileContents();
  EXPECT_EQ(file["TR_PLAYER_GAME_COUNT1"], "1");
  EXPECT_EQ(file["LEVEL_PLAYED1"], "1");
  // Uses count because indexing would create the key. A loss leaves it absent rather than storing
  // zero.
  EXPECT_EQ(file.count("LEVEL_WON1"), 0u);
}

TEST_F(Store, LevelsSkinsAndFlagsFollowTheirEncodings) {
  DataManager* d = Data();
  EXPECT_EQ(d->PrevLevel(), 1) << "never below the first level";
  // Written directly, so the step from 5 to 4 is checked against the raw key and not only against
  // the manager's own getter.
  engine::PlayerPrefs::SetInt("LEVEL1", 5);
  EXPECT_EQ(d->PrevLevel(), 4);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("LEVEL1"), 4);
  EXPECT_EQ(d->NextBatteryLevel(), 2);

  d->UnlockSkin(1, true);
  // The selection goes to PHONESKIN1, while the unlock above went to PHONESKIN11, so selecting
  // skin 3 unlocks nothing.
  d->SetCurrentSkin(3);
  EXPECT_TRUE(d->IsSkinUnlocked(1));
  EXPECT_FALSE(d->IsSkinUnlocked(3)) << "the selected skin is not an unlock flag";
  EXPECT_EQ(engine::PlayerPrefs::GetInt("PHONESKIN11"), 1);
  engine::PlayerPrefs::SetInt("PHONESKIN11", 2);
  EXPECT_FALSE(d->IsSkinUnlocked(1)) << "only exactly 1 reads as true";
  // A negative index is put into the key as it stands: PHONESKIN, then -4, then version 1.
  d->UnlockSkin(-4, true);
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("PHONESKIN-41"));
}

TEST_F(Store, DeleteAllOnlyWhenForcedAndAcrossFamilies) {
  DataManager* d = Data();
  auto* sd = MakeWith<Vantro::TRDataManager>("TRDataManager");
  d->NextLevel();
  sd->IncrementPlayerGameCount();
  // Without the force flag the call leaves everything in place. With it the whole store is
  // emptied, including keys of the other manager.
  d->DeleteAll(false);
  EXPECT_EQ(d->GetLevel(), 2);
  d->DeleteAll(true);
  EXPECT_EQ(d->GetLevel(), 1);
  EXPECT_EQ(sd->GetPlayerGameCount(), 0) << "the service's data goes too";
}

// A small record for the JSON round trip. Its initial values are what remains when the text leaves
// a field out, and the saved text lists the fields alphabetically, not as declared.
struct Profile {
  std::string name;
  int best = 0;
  std::vector<int> medals;
  static void DeclareFields(engine::FieldBuilder<Profile>& f) {
    f.Field("name", &Profile::name).Field("best", &Profile::best).Field("medals", &Profile::medals);
  }
};

TEST_F(Store, ObjectsAndArraysTravelAsJsonAndABadTextGivesTheDefault) {
  DataManager* d = Data();
  d->SetObject("PROFILE", Profile{"Ada", 12, {1, 2}});
  EXPECT_EQ(engine::PlayerPrefs::GetString("PROFILE1"), R"({"best":12,"medals":[1,2],"name":"Ada"})");
  const Profile p = d->GetObject<Profile>("PROFILE", "{}");
  EXPECT_EQ(p.name, "Ada");
  EXPECT_EQ(p.medals, (std::vector<int>{1, 2}));
  // The second argument is JSON text that is read only when the key has no usable value.
  EXPECT_EQ(d->GetObject<Profile>("MISSING", R"({"best":3})").best, 3);

  // The text breaks off in the middle of a value. The default is then read instead, and the single
  // error names the full key.
  engine::PlayerPrefs::SetString("PROFILE1", "{\"best\": tw");
  log.Clear();
  const Profile broken = d->GetObject<Profile>("PROFILE", R"({"name":"Fresh"})");
  EXPECT_EQ(broken.name, "Fresh");
  // The default gives only a name, so this field keeps its initial 0. The 12 saved earlier does
  // not come back.
  EXPECT_EQ(broken.best, 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains("PROFILE1"));
  log.Clear();
  EXPECT_EQ(d->GetObject<Profile>("MISSING", "{oops").best, 0) << "a bad default gives an empty record";
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
  EXPECT_FALSE(d->HasKey("MISSING")) << "reading writes nothing";

  d->SetArray<int>("LIST", {3, 1, 2});
  EXPECT_EQ(engine::PlayerPrefs::GetString("LIST1"), "[3,1,2]");
  EXPECT_EQ(d->GetArray<int>("LIST"), (std::vector<int>{3, 1, 2}));
  EXPECT_TRUE(d->GetArray<int>("NOLIST").empty());
}

TEST_F(Store, RaisingTheVersionLeavesTheOldFamilyBehind) {
  class V2 : public ADataManager {
   public:
    V2() : ADataManager("", 2) {}
  };
  DataManager* d = Data();
  d->NextLevel();
  V2 v2;
  EXPECT_EQ(v2.GetKey("LEVEL"), "LEVEL2");
  // LEVEL2 has never been written, so the caller's default is returned and nothing is taken over
  // from LEVEL1.
  EXPECT_EQ(v2.GetInt("LEVEL", 1), 1);
  EXPECT_EQ(d->GetLevel(), 2) << "the old key stays in the store";
}

TEST_F(Store, StoredLevelsOutsideTheRangeAreClampedAndAWinNeverWraps) {
  struct Case {
    int stored;
    int plays;     // what GetLevel gives
    int afterWin;  // what NextLevel stores and returns
    size_t warnings;
  };
  // A stored -5 plays as level 1, so a win stores 2 and not -4, with one warning. INT_MAX - 1 can
  // still rise by one and says nothing. INT_MAX has no next level: it stays where it is, and the
  // warning comes from the win, not from reading it.
  const Case cases[] = {
      {3, 3, 4, 0},
      {1, 1, 2, 0},
      {0, 1, 2, 1},
      {-5, 1, 2, 1},
      {INT_MIN, 1, 2, 1},
      {INT_MAX - 1, INT_MAX - 1, INT_MAX, 0},
      {INT_MAX, INT_MAX, INT_MAX, 1},  // the win is kept at the last level, with one line
  };
  DataManager* d = Data();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    engine::PlayerPrefs::SetInt("LEVEL1", c.stored);
    log.Clear();
    // Read several times on purpose: the warning must come once for a bad value, not once for each
    // read.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(d->GetLevel(), c.plays);
    EXPECT_EQ(d->NextLevel(), c.afterWin);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("LEVEL1"), c.afterWin);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), c.warnings) << "one line per bad value, however often it is read";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
  }
  engine::PlayerPrefs::SetInt("LEVEL1", -5);
  EXPECT_EQ(d->PrevLevel(), 1);
}

TEST_F(Store, CountersTheGameIncrementsStopAtTheLargestInt) {
  DataManager* d = Data();
  auto* sd = MakeWith<Vantro::TRDataManager>("TRDataManager");
  struct Case {
    const char* key;
    std::function<void()> increment;
  };
  // The lambdas let counters of both managers share one table. Each is paired with the key it must
  // raise.
  const Case cases[] = {
      {"BatteryLvl1", [&] { d->NextBatteryLevel(); }},
      {"COINS1", [&] { d->AddCoin(); }},
      {"TR_PLAYER_LAUNCH_COUNT1", [&] { sd->IncrementPlayerLaunchCount(); }},
      {"TR_PLAYER_GAME_COUNT1", [&] { sd->IncrementPlayerGameCount(); }},
      {"INTERSTITIALS_NB1", [&] { sd->IncrementInterstitialsNb(); }},
      {"REWARDEDS_NB1", [&] { sd->IncrementRewardedsNb(); }},
      {"LEVEL_PLAYED1", [&] { sd->IncrementLevelPlayed(false); }},
      {"LEVEL_WON1", [&] { sd->IncrementLevelPlayed(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // One below the limit, so the first increment reaches INT_MAX normally and the second has to
    // stay there instead of wrapping to a negative number.
    engine::PlayerPrefs::SetInt(c.key, INT_MAX - 1);
    log.Clear();
    c.increment();
    EXPECT_EQ(engine::PlayerPrefs::GetInt(c.key), INT_MAX);
    c.increment();
    EXPECT_EQ(engine::PlayerPrefs::GetInt(c.key), INT_MAX);
    // One line for the two increments together. Counting by key leaves out lines about other
    // counters that the same call may touch.
    EXPECT_EQ(log.CountContaining(c.key), 1u);
  }
}

TEST_F(Store, AWinFromAStoredLevelBelowTheFirstPlaysLevelOneAndStoresTwo) {
  // Stored before the game starts, so start-up itself meets the bad level.
  engine::PlayerPrefs::SetInt("LEVEL1", -5);
  StartGame();
  StepFrames(30);
  EXPECT_EQ(MapName(), "Map0");
  game()->SetState(States::Playing);
  game()->Win();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("LEVEL1"), 2);
  // The level is read at start-up and again by the win, yet its warning appears once.
  EXPECT_EQ(log.CountContaining("stored level -5"), 1u);
}

// The data folder (or the save itself) made read-only, as a player or an admin can:
// the progress in it is played, and nothing is ever written to it.
class ReadOnlySave : public Store, public ::testing::WithParamInterface<bool> {};

TEST_P(ReadOnlySave, IsPlayedFromAndKeptAsItWas) {
  namespace fs = std::filesystem;
  // Written and closed while the save is still writable, so the locked file has known progress to
  // play from.
  engine::PlayerPrefs::SetInt("LEVEL1", 3);
  engine::PlayerPrefs::SetInt("BatteryLvl1", 5);
  engine::PlayerPrefs::Close();
  // True locks the folder and leaves the file's own permissions alone, while false locks only the
  // file.
  const fs::path locked = GetParam() ? fs::path(prefs.dir()) : fs::path(prefs.path());
  // Kept so that exactly these permissions can be put back at the end.
  const fs::perms before = fs::status(locked).permissions();
  fs::permissions(locked, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  log.Clear();

  // False means that nothing will be saved, not that the store is unusable: the values in it can
  // still be read.
  EXPECT_FALSE(engine::PlayerPrefs::Open(prefs.path())) << "progress will not be saved";
  EXPECT_TRUE(engine::PlayerPrefs::IsReadOnly());
  StartGame();
  StepFrames(30);
  EXPECT_EQ(data()->GetLevel(), 3);
  EXPECT_EQ(MapName(), "Map2") << "level 3 plays the third map";
  EXPECT_EQ(data()->GetBatteryLevel(), 5);
  game()->SetState(States::Playing);
  game()->Win();
  // The new level lives in memory, so play moves on to 4 while the file keeps 3.
  EXPECT_EQ(data()->GetLevel(), 4) << "the run goes on from the won level";
  // The start and the win both change values, yet each notice appears only once.
  EXPECT_EQ(log.CountContaining("will not be saved"), 1u);
  EXPECT_EQ(log.CountContaining("read-only; changes are kept for this run only"), 1u);

  // The write permission has to return before the save is reopened. Reopening then drops the
  // values held in memory and shows what the file really contains.
  fs::permissions(locked, before);
  ASSERT_TRUE(prefs.Reopen());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("LEVEL1"), 3) << "the file still holds what it held";
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("TIMESTAMP1")) << "the hub's first write stayed in memory";
}

// Runs the test for both values and gives each run a readable name in place of an index.
INSTANTIATE_TEST_SUITE_P(FolderOrFile, ReadOnlySave, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ReadOnlyFolder" : "ReadOnlyFile"; });

}  // namespace
