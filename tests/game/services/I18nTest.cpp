/*
 * Runs the localisation service on small tables written to a temporary folder, and once on the
 * tables the game ships. Assets() has to come before Start(), because the service reads its tables
 * as the hub wakes. Start() then fakes the device language and, if asked, the language of an
 * earlier launch. From there the tests change language and read the result in three places: the
 * service's answers, the stored code and the labels that follow it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "engine/ui/UI.h"
#include "game/GameFixture.h"
#include "game/services/I18nElement.h"
#include "game/services/I18nManager.h"
#include "game/services/I18nResourcesManager.h"

using namespace Tovrin::Vantro;
using engine::SystemLanguage;

namespace {

namespace fs = std::filesystem;

class I18n : public phonerun_test::GameTest {
 protected:
  void TearDown() override {
    // The faked device language is static and would otherwise carry over into the next test.
    I18nManager::systemLanguage.reset();
    GameTest::TearDown();
    std::error_code ec;
    // Passing an error code keeps a failed delete from throwing during the clean-up.
    if (!_root.empty()) fs::remove_all(_root, ec);
  }

  // An assets folder of the test's own holding these resources (path -> text).
  void Assets(const std::map<std::string, std::string>& files) {
    std::error_code ec;
    // A test may call this twice, so the folder of the first call is removed before its path is
    // overwritten.
    if (!_root.empty()) fs::remove_all(_root, ec);
    // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
    // array and not a string literal.
    char pattern[] = "/tmp/phonerun-i18n-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    _root = pattern;
    for (const auto& [path, text] : files) {
      const fs::path p = fs::path(_root) / "Resources" / path;
      fs::create_directories(p.parent_path());
      std::ofstream(p, std::ios::binary) << text;
    }
    engine::Resources::SetAssetsRoot(_root);
    // Drops what was loaded from the previous folder, so later loads read the new files.
    engine::Resources::UnloadAll();
  }

  // A hub with its stored data and the localisation service, as the hub template
  // builds them; `stored` is the language of an earlier launch, if any.
  I18nManager* Start(SystemLanguage device, const char* stored = nullptr) {
    I18nManager::systemLanguage = device;
    engine::GameObject* root = Make("Hub");
    root->SetActive(false);  // wired first, then woken in order, as the hub template is
    root->AddComponent<TRManager>()->trConfig = &_config;
    auto* data = Make("Data", root->transform())->AddComponent<TRDataManager>();
    // The language is stored while the hub is still inactive, so the service finds it on waking
    // just as it would after an earlier launch.
    if (stored) data->SetLanguage(stored);
    engine::GameObject* go = Make("I18nManager", root->transform());
    auto* i18n = go->AddComponent<I18nManager>();
    i18n->i18NResourcesManager = Make("I18nResourcesManager", go->transform())->AddComponent<I18nResourcesManager>();
    root->SetActive(true);
    return i18n;
  }

  engine::TextBase* Label(const char* key, bool rich = false) {
    engine::GameObject* go = Make(key);
    // The object stays inactive until its text and key are set. Otherwise the element would wake
    // as it is added, before it has a key to translate.
    go->SetActive(false);
    engine::TextBase* t = rich ? static_cast<engine::TextBase*>(go->AddComponent<engine::RichText>())
                               : go->AddComponent<engine::Text>();
    t->text = "authored";
    go->AddComponent<I18nElement>()->_key = key;
    go->SetActive(true);
    return t;
  }
  std::string Stored() { return hub()->dataManager->GetLanguage(); }

  std::string _root;
  TRConfig _config;
};

// The entries differ on purpose: "Both" is in the two FR tables with different texts, "Settings"
// only in the base, "Retry" is empty in FR, and EN lacks "Both".
const std::map<std::string, std::string> kTwoLanguages = {
    {"I18n/EN.json", R"({"Play": "Play", "Retry": "Retry"})"},
    {"I18n/FR.json", R"({"Play": "Jouer", "Retry": "", "Both": "du jeu"})"},
    {"I18nBase/FR.json", R"({"Both": "de la base", "Settings": "Paramètres"})"},
};

TEST_F(I18n, TheFirstLaunchStoresTheDeviceLanguageAndLaterLaunchesKeepTheirs) {
  struct Case {
    SystemLanguage device;
    const char* stored;
    const char* want;
  } cases[] = {
      {SystemLanguage::Ukrainian, nullptr, "RU"},   {SystemLanguage::Belarusian, nullptr, "RU"},
      {SystemLanguage::Hindi, nullptr, "EN"},       {SystemLanguage::Unknown, nullptr, "EN"},
      {SystemLanguage::Catalan, nullptr, "ES"},     {SystemLanguage::ChineseTraditional, nullptr, "ZH"},
      {SystemLanguage::Hebrew, nullptr, "IW"},      {SystemLanguage::Indonesian, nullptr, "IN"},
      {SystemLanguage::SerboCroatian, nullptr, "SH"}, {SystemLanguage::French, nullptr, "FR"},
      {SystemLanguage::German, "FR", "FR"},         {SystemLanguage::German, "JA", "JA"},
  };
  Assets(kTwoLanguages);
  for (const Case& c : cases) {
    SCOPED_TRACE(engine::DeviceServices::LanguageName(c.device));
    // Without this the language stored by the previous case would win over the device language of
    // the next.
    engine::PlayerPrefs::DeleteAll();
    I18nManager* i18n = Start(c.device, c.stored);
    EXPECT_EQ(Stored(), c.want) << "stored whether or not it has a table";
    // The stored code and the language in use can differ. Ukrainian stores RU, but only EN and FR
    // have tables here, so the service reports EN.
    EXPECT_EQ(i18n->GetLanguage(), std::string(c.want) == "FR" ? "FR" : "EN");
    // The hub is destroyed at once, so the next case does not start beside the old one.
    engine::Object::DestroyImmediate(hub()->gameObject());
  }
  // Every device language the platform names has a code of two capitals.
  for (int l = 0; l <= static_cast<int>(SystemLanguage::Hindi); ++l)
    EXPECT_TRUE(I18nResourcesManager::IsLanguageCode(I18nManager::CodeFor(static_cast<SystemLanguage>(l)))) << l;
}

TEST_F(I18n, LookUpsTakeTheOwnTableThenTheBaseThenTheKey) {
  Assets(kTwoLanguages);
  I18nManager* i18n = Start(SystemLanguage::French);
  struct Case {
    const char* key;
    const char* want;
    bool logged;
  } cases[] = {
      {"Play", "Jouer", false},
      {"Both", "du jeu", false},           // the game's own table wins over the base
      {"Settings", "Paramètres", false},   // only in the base table
      {"Retry", "Retry", false},           // an empty text shows the key
      {"Missing", "Missing", true},
  };
  for (const Case& c : cases) {
    log.Clear();
    EXPECT_EQ(i18n->GetString(c.key), c.want) << c.key;
    EXPECT_EQ(hub()->GetString(c.key), c.want) << "the hub answers the same";
    // A missing key counts two errors because it is asked for twice, once through the service and
    // once through the hub.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), c.logged ? 2u : 0u) << c.key;
  }
  EXPECT_TRUE(log.Contains("[TRManager.i18nManager] Couldn't find the FR translation for \"Missing\""));

  // A stored language without a table answers keys, silently, under the EN flag's fallback.
  i18n->SetLanguage("DE");
  // Cleared after the language change, so the zero errors expected below speak for the look-ups
  // alone.
  log.Clear();
  EXPECT_EQ(i18n->GetString("Select"), "Select");
  EXPECT_EQ(i18n->GetString("Play"), "Play");
  EXPECT_EQ(i18n->GetLanguage(), "EN");
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(I18n, SteppingWrapsThroughTheTablesAndLabelsFollow) {
  Assets(kTwoLanguages);
  I18nManager* i18n = Start(SystemLanguage::French);
  engine::TextBase* play = Label("Play");
  engine::TextBase* rich = Label("Both", true);
  engine::TextBase* gone = Label("Play");
  EXPECT_EQ(play->text, "Jouer") << "translated when it wakes";
  EXPECT_EQ(rich->text, "du jeu");
  EXPECT_TRUE(rich->GetComponent<I18nElement>()->usingTMPro);
  EXPECT_EQ(i18n->elements().size(), 3u);
  engine::Object::DestroyImmediate(gone->gameObject());
  EXPECT_EQ(i18n->elements().size(), 2u) << "a destroyed label leaves the list";

  int changes = 0;
  i18n->onChange.AddListener([&] { ++changes; });
  // Only EN and FR have tables, so one step from FR leads to EN and a second returns to FR. Each
  // step changes the stored code, refreshes the living labels and raises onChange once.
  i18n->NextLanguages();
  EXPECT_EQ(Stored(), "EN");
  EXPECT_EQ(play->text, "Play");
  EXPECT_EQ(rich->text, "Both") << "EN has no such key: the key shows";
  i18n->NextLanguages();
  EXPECT_EQ(Stored(), "FR") << "wraps";
  EXPECT_EQ(play->text, "Jouer");
  EXPECT_EQ(changes, 2);

  // A language without a table reads as EN, so the step goes to the one after EN.
  i18n->SetLanguage("DE");
  i18n->NextLanguages();
  EXPECT_EQ(Stored(), "FR");

  // A label object without a text label says so and the rest goes on.
  log.Clear();
  // This object is active, so the element wakes as it is added and looks for its label then,
  // before the key is set.
  Make("Bare")->AddComponent<I18nElement>()->_key = "Play";
  EXPECT_TRUE(log.Contains("Text component not found for translation"));
  i18n->NextLanguages();
  EXPECT_EQ(play->text, "Play");
}

TEST_F(I18n, BadTablesAreLeftOutWithOneLineEach) {
  Assets({
      {"I18n/EN.json", R"({"Play": "Play"})"},
      {"I18n/FR.json", R"({"Play": "Jouer",)"},                  // broken: FR is not offered
      {"I18n/DE.json", R"({"Play": 3, "Retry": "Nochmal"})"},   // a number skipped, the rest kept
      {"I18n/IT.json", "[\"Gioca\"]"},                          // not an object
      {"I18n/english.json", R"({"Play": "Play"})"},             // not named by a code
      {"I18n/RU.json", R"({"Play": "Играть"})"},
      {"I18nBase/RU.json", "{\"Settings\": " + std::string(100, '[')},  // a broken base leaves the table whole
  });
  I18nManager* i18n = Start(SystemLanguage::German);
  I18nResourcesManager* rc = i18n->i18NResourcesManager.get();
  std::vector<std::string> codes;
  for (const auto& [code, table] : rc->i18ns) codes.push_back(code);
  // The list holds only the tables that could be used: DE stays although one entry was skipped,
  // and RU stays although its base was broken.
  EXPECT_EQ(codes, (std::vector<std::string>{"DE", "EN", "RU"}));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 3u) << "FR, IT and the RU base";
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u) << "DE's number and the stray file";
  EXPECT_EQ(i18n->GetString("Retry"), "Nochmal");
  // The number given for "Play" was skipped, so DE treats it as a missing key: the key is shown
  // and an error is logged.
  log.Clear();
  EXPECT_EQ(i18n->GetString("Play"), "Play");
  EXPECT_TRUE(log.Contains("Couldn't find the DE translation for \"Play\""));
  i18n->SetLanguage("FR");
  EXPECT_EQ(i18n->GetString("Play"), "Play") << "a refused table answers keys";
  i18n->SetLanguage("RU");
  EXPECT_EQ(i18n->GetString("Play"), "Играть");

  // No tables at all: stepping does nothing and every text is its key.
  Assets({});
  // The old hub has to go before the new start, and the stored RU with it, or the last part would
  // not begin from the English device language.
  engine::Object::DestroyImmediate(hub()->gameObject());
  engine::PlayerPrefs::DeleteAll();
  I18nManager* none = Start(SystemLanguage::English);
  none->NextLanguages();
  EXPECT_EQ(Stored(), "EN");
  EXPECT_EQ(none->GetString("Play"), "Play");
  // With no tables there is no flag to give either, so callers have to accept null.
  EXPECT_EQ(none->GetCurrentStrite(), nullptr);
}

TEST_F(I18n, TheShippedTablesCoverEveryKeyInEveryLanguageWithAFlag) {
  StartHub();
  Step();
  I18nManager* i18n = hub()->i18nManager.get();
  ASSERT_NE(i18n, nullptr);
  I18nResourcesManager* rc = i18n->i18NResourcesManager.get();
  const engine::TextTable& en = *rc->GetStrings("EN");
  ASSERT_GE(rc->i18ns.size(), 7u);
  for (const char* code : {"EN", "FR", "DE", "ES", "IT", "PT", "RU"}) {
    SCOPED_TRACE(code);
    const engine::TextTable* t = rc->GetStrings(code);
    ASSERT_NE(t, nullptr);
    for (const auto& [key, text] : en) {
      auto it = t->find(key);
      EXPECT_TRUE(it != t->end() && !it->second.empty()) << key;
    }
    // Every English key was found above, so equal sizes mean that the two tables hold exactly the
    // same keys.
    EXPECT_EQ(t->size(), en.size()) << "no key of its own that English lacks";
    EXPECT_NE(rc->GetSprite(code), nullptr);
  }
  for (const char* key : {"Play", "Tap to play", "Lvl", "Retry", "Skip", "Select", "Settings", "Sound", "Music",
                          "Haptics", "Language", "No internet connection"})
    EXPECT_TRUE(en.count(key)) << key;
  // The shipped tables must load without a single complaint, which also rules out skipped entries
  // and stray files.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
}

}  // namespace
