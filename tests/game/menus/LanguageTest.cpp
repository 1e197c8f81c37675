// The live language switch: a step of the settings panel's language button shows,
// in that same frame, every text on screen as a fresh launch in the new language
// shows it — the menus' own texts ("Level N", "Lvl N"), the self-translating
// labels and the phone's screen alike — and the menus shown later follow too.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/ui/TextBase.h"
#include "game/MenuFixture.h"
#include "game/services/I18nManager.h"
#include "game/services/SettingManager.h"

using namespace Tovrin;
using Tovrin::Vantro::I18nManager;

namespace {

class Language : public phonerun_test::MenuTest {
 protected:
  void TearDown() override {
    I18nManager::systemLanguage.reset();
    MenuTest::TearDown();
  }
  // Every text on screen, by its object's path.
  static std::map<std::string, std::string> Shown() {
    std::map<std::string, std::string> out;
    std::vector<engine::TextBase*> texts;
    engine::Engine& e = engine::Engine::Get();
    e.activeScene().FindObjectsOfType(texts);
    e.persistentScene().FindObjectsOfType(texts);
    for (engine::TextBase* t : texts) {
      if (!t->enabled() || !t->gameObject()->activeInHierarchy() || t->text.empty()) continue;
      const std::string path = PathOf(t->gameObject());
      if (path.find("Version") != std::string::npos) continue;  // the version line carries the A/B sample
      out[path] = t->text;
    }
    return out;
  }
  // Home with the settings panel open, on a fresh install whose device speaks `device`.
  void OpenSettings(engine::SystemLanguage device) {
    I18nManager::systemLanguage = device;
    Start();
    Tap(home()->bSetting.get());
    Step();
    ASSERT_TRUE(hub()->settingManager->isShown());
  }
};

TEST_F(Language, EveryTextOnScreenTakesTheNewLanguageInTheFrameOfTheSwitch) {
  const auto& devices = Languages();
  // Each language as the button reaches it from English, in the same frame...
  std::map<std::string, std::map<std::string, std::string>> live;
  OpenSettings(engine::SystemLanguage::English);
  for (size_t i = 0; i + 1 < devices.size(); ++i) {
    Tap(hub()->settingManager->bLang.get());
    live[hub()->i18nManager->GetLanguage()] = Shown();
    Step();
  }
  ASSERT_EQ(live.size(), devices.size() - 1) << "the button steps through every language";
  // ...against a launch in it.
  for (const auto& [code, shown] : live) {
    SCOPED_TRACE(code);
    Restart();
    OpenSettings(devices.at(code));
    ASSERT_EQ(hub()->i18nManager->GetLanguage(), code);
    EXPECT_EQ(shown, Shown());
    EXPECT_EQ(home()->tLevelTitle->text, hub()->i18nManager->GetString("Level") + " 1");
  }
}

TEST_F(Language, MenusOpenedAfterTheSwitchSpeakTheNewLanguage) {
  OpenSettings(engine::SystemLanguage::English);
  Tap(hub()->settingManager->bLang.get());
  const std::string code = hub()->i18nManager->GetLanguage();
  ASSERT_NE(code, "EN");
  Tap(hub()->settingManager->bClose.get());
  Step();
  Tap(home()->bSkins.get());
  Step();
  const auto* select = game()->menuSkins->bSelect->gameObject()->GetComponentInChildren<engine::Text>(true);
  EXPECT_EQ(select->text, hub()->i18nManager->GetString("Select"));
  EXPECT_NE(select->text, "Select");
  game()->menuSkins->Close();
  Play();
  EXPECT_EQ(inRun()->tLevelTitle->text, hub()->i18nManager->GetString("Level") + " 1");
}

}  // namespace
