// The fixture of the menu tests: the game scene on a phone-sized screen, buttons
// tapped through the event system at their place, frames stepped, ads served by
// the demo network with short delays.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/ads/DemoAdNetwork.h"
#include "engine/platform/DeviceServices.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/UI.h"
#include "game/GameFixture.h"
#include "game/menus/Menus.h"
#include "game/services/AdsManager.h"

namespace phonerun_test {

class MenuTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::UISystem::SetScreenSize({540, 1170});
    net = &engine::DemoAdNetwork::Get();
    auto& c = net->config();
    c.initDelay = 0.1f;
    c.loadDelay = 0.3f;
    c.bidDelay = 0.1f;
    c.interstitialSeconds = 3.0f;
    c.rewardedSeconds = 5.0f;
  }
  void Start() {
    StartGame();
    StepSeconds(1.0f);  // the ads are loaded
    ASSERT_EQ(game()->state(), Tovrin::States::Home);
  }
  // The screen point at the centre of a button, as laid out now.
  static engine::Vector2 Centre(engine::Button* b) {
    engine::Canvas::ForceUpdateCanvases();
    engine::Vector3 k[4];
    b->GetComponent<engine::RectTransform>()->GetWorldCorners(k);
    return {(k[0].x + k[2].x) * 0.5f, (k[0].y + k[2].y) * 0.5f};
  }
  // A finger down and up at the centre of a button, as a player taps it.
  void Tap(engine::Button* b) {
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->gameObject()->activeInHierarchy()) << b->gameObject()->name << " is not on screen";
    const engine::Vector2 at = Centre(b);
    auto& es = engine::UISystem::Get().eventSystem;
    ASSERT_EQ(es.ObjectUnder(at), b->gameObject()) << PathOf(es.ObjectUnder(at)) << " covers " << b->gameObject()->name;
    es.PointerDown(0, at);
    es.PointerUp(0, at);
  }
  // A fresh launch on a fresh install, for the next case of a table.
  void Restart() {
    TearDown();
    engine::PlayerPrefs::DeleteAll();
    SetUp();
  }
  Tovrin::MenuHome* home() { return game()->menuHome.get(); }
  Tovrin::MenuGame* inRun() { return game()->menuGame.get(); }
  Tovrin::MenuLose* lose() { return game()->menuLose.get(); }
  Tovrin::Vantro::AdsManager* ads() { return hub()->adsManager.get(); }
  // The languages with a text table, and a device language that maps to each.
  static const std::map<std::string, engine::SystemLanguage>& Languages() {
    static const std::map<std::string, engine::SystemLanguage> languages = {
        {"DE", engine::SystemLanguage::German},  {"EN", engine::SystemLanguage::English},
        {"ES", engine::SystemLanguage::Spanish}, {"FR", engine::SystemLanguage::French},
        {"IT", engine::SystemLanguage::Italian}, {"PT", engine::SystemLanguage::Portuguese},
        {"RU", engine::SystemLanguage::Russian}};
    return languages;
  }
  // An object's place in its scene, "Menus/MenuHome/Bottom/bPlay".
  static std::string PathOf(const engine::GameObject* go) {
    std::string path = go->name;
    for (auto* p = go->parentObject(); p; p = p->parentObject()) path = p->name + "/" + path;
    return path;
  }
  // From home into a run, past the first (always refused) interstitial request.
  void Play() {
    Tap(home()->bPlay.get());
    ASSERT_EQ(game()->state(), Tovrin::States::Playing);
    Step();
  }

  engine::DemoAdNetwork* net = nullptr;
};

}  // namespace phonerun_test
