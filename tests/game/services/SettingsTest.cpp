/*
 * Opens the settings panel on the application's hub, presses its buttons through the UI event
 * system, and checks that a press reaches the stored preference, the service behind it and the
 * look of the panel. OpenPanel, Tap and TapAt carry that path, and each steps a frame before the
 * test reads a result. Which buttons appear is tried on hubs built around chosen configurations,
 * and the scaler on a panel without a hub of its own. The last test turns to the no-network
 * overlay, driven by a reachability override. Language and reachability overrides are static, so
 * TearDown clears them.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/ads/DemoAdNetwork.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Screen.h"
#include "engine/platform/DeviceServices.h"
#include "engine/platform/Haptics.h"
#include "engine/ui/UI.h"
#include "game/GameFixture.h"
#include "game/services/I18nManager.h"
#include "game/services/NoInternetManager.h"
#include "game/services/SettingManager.h"
#include "game/services/SoundManager.h"

using namespace Tovrin::Vantro;
using engine::NetworkReachability;

namespace {

class Settings : public phonerun_test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The fixed points used below are pixels of this 468 by 1008 screen, with y growing upwards: x
    // = 234 is the middle, y = 504 is half the height, and y = 40 is near the bottom edge.
    engine::Screen::SetSize(468, 1008);
    // Pins the starting language to EN whatever machine the tests run on.
    I18nManager::systemLanguage = engine::SystemLanguage::English;
  }
  void TearDown() override {
    I18nManager::systemLanguage.reset();
    engine::DeviceServices::SetReachability(std::nullopt);
    GameTest::TearDown();
  }

  // The application's hub after its first frame, with the panel open.
  SettingManager* OpenPanel() {
    StartHub();
    Step();
    SettingManager* s = hub()->settingManager.get();
    // A missing panel is passed back as null for the test to assert on, since gtest's ASSERT
    // macros cannot be used in a function that returns a value.
    if (s) s->Show();
    Step();
    return s;
  }

  // A tap on a button through the event system, as a finger would.
  void Tap(const engine::Component* c) {
    ASSERT_NE(c, nullptr);
    // A hidden button cannot receive the tap, which would land on whatever lies at that point. A
    // failed assertion leaves Tap alone, and the calling test runs on.
    ASSERT_TRUE(c->gameObject()->activeInHierarchy()) << c->gameObject()->name << " is hidden";
    engine::Vector3 corners[4];
    c->GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
    // Corners 0 and 2 are diagonal opposites, so their average is the centre of the button.
    TapAt({(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f});
  }
  void TapAt(engine::Vector2 at) {
    auto& events = engine::UISystem::Get().eventSystem;
    // Down and up at one point with the same pointer id make a click; the step then lets its
    // effects show.
    events.PointerDown(0, at);
    events.PointerUp(0, at);
    Step();
  }

  static engine::Color ColourOf(const engine::Button* b) { return b->GetComponent<engine::Image>()->color; }
  size_t Felt() { return engine::Haptics::Get().Count(engine::HapticPreset::Light); }
  engine::AudioSource* Music() {
    // The channel does not exist until music has first been played, hence the null result.
    engine::GameObject* go = engine::GameObject::Find("AudioSourceMusics");
    return go ? go->GetComponent<engine::AudioSource>() : nullptr;
  }
};

TEST_F(Settings, ThePanelOpensFromShowAndClosesFromItsCloseButtonAndItsBackdrop) {
  StartHub();
  Step();
  SettingManager* s = hub()->settingManager.get();
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->isShown()) << "hidden until the home menu asks";
  // The panel is shown afresh for each way out, so the second pass also proves that it reopens
  // after being closed.
  for (bool backdrop : {false, true}) {
    s->Show();
    Step();
    ASSERT_TRUE(s->isShown());
    TapAt({50, 504});  // the card's margin beside the rows is not a way out
    EXPECT_TRUE(s->isShown());
    if (backdrop) TapAt({234, 40});  // the dark screen below the card
    else Tap(s->bClose.get());
    EXPECT_FALSE(s->isShown()) << (backdrop ? "backdrop" : "close button");
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

// Each switch is stored, silences its service at once, and shows its state.
TEST_F(Settings, EachSwitchIsStoredAppliedAtOnceAndColoured) {
  SettingManager* s = OpenPanel();
  ASSERT_NE(s, nullptr);
  TRDataManager* data = hub()->dataManager.get();
  hub()->soundManager->PlayMusic("MainLoop");
  ASSERT_NE(Music(), nullptr);
  ASSERT_TRUE(Music()->isPlaying());

  // One row per switch: the button, the mark shown while it is off, the preference name, and two
  // probes. "stored" reads the preference, while "heard" tests the service itself, for sound
  // effects and haptics by making a request.
  struct Case {
    engine::Button* button;
    engine::GameObject* offMark;
    const char* key;
    std::function<bool()> stored;
    std::function<bool()> heard;  // the service answers a request now
  } cases[] = {
      {s->bSoundEffect.get(), s->iSoundEffectOff.get(), TRDataManager::SOUNDEFFECT, [&] { return data->GetSoundEffect(); },
       [&] {
         // Counts add up over the whole test, so the probe compares before and after. It passes a
         // delta of 0 to keep the throttle from deciding the answer.
         const size_t before = device().CountPlays("Woosh");
         hub()->PlayEffect("Woosh", 1, "", 0);
         Step();
         return device().CountPlays("Woosh") > before;
       }},
      {s->bSoundMusic.get(), s->iSoundMusicOff.get(), TRDataManager::SOUNDMUSIC, [&] { return data->GetSoundMusic(); },
       [&] { return Music()->isPlaying(); }},
      {s->bVibration.get(), s->iVibrationOff.get(), TRDataManager::VIBRATION, [&] { return data->GetVibration(); },
       [&] {
         auto& haptics = engine::Haptics::Get();
         const size_t before = haptics.Count(engine::HapticPreset::Soft);
         hub()->SoftImpact(0, "");
         return haptics.Count(engine::HapticPreset::Soft) > before;
       }},
  };
  // Every pass starts with the switch on and leaves it on again, so the rows do not influence one
  // another.
  for (Case& c : cases) {
    SCOPED_TRACE(c.key);
    ASSERT_NE(c.button, nullptr);
    ASSERT_TRUE(c.stored());
    EXPECT_EQ(ColourOf(c.button), SettingManager::COLOR_ON);
    EXPECT_FALSE(c.offMark->activeSelf());

    const size_t feltBefore = Felt();
    Tap(c.button);
    EXPECT_FALSE(c.stored());
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(std::string(c.key) + "1", -1), 0) << "stored under the versioned key";
    EXPECT_EQ(ColourOf(c.button), SettingManager::COLOR_OFF);
    EXPECT_TRUE(c.offMark->activeSelf());
    EXPECT_EQ(Felt(), feltBefore) << "switching anything off is never felt";
    // The test makes no call of its own to apply the change, so the press alone must have silenced
    // the service, music included.
    EXPECT_FALSE(c.heard());

    Tap(c.button);
    EXPECT_TRUE(c.stored());
    EXPECT_EQ(ColourOf(c.button), SettingManager::COLOR_ON);
    EXPECT_FALSE(c.offMark->activeSelf());
    StepSeconds(0.1f);  // past every throttle
    EXPECT_TRUE(c.heard());
  }
  // Haptics switched back on answer with exactly one light impact.
  Tap(s->bVibration.get());
  // Read while vibration is off, so the one extra impact belongs to the tap that switches it back
  // on.
  const size_t off = Felt();
  Tap(s->bVibration.get());
  EXPECT_EQ(Felt(), off + 1);

  // The choice outlives the panel: a closed and reopened panel shows it.
  Tap(s->bSoundEffect.get());
  s->Hide();
  s->Show();
  Step();
  EXPECT_EQ(ColourOf(s->bSoundEffect.get()), SettingManager::COLOR_OFF);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(Settings, ButtonsFollowTheConfigurationAndTheLanguages) {
  // A hub of the test's own: its configuration decides before the panel wakes.
  struct Case {
    // The button panel goes only when all four are false. In the second row the language button
    // alone keeps it.
    bool effects, music, vibration, languages;
    bool wantButtons;
  } cases[] = {
      {true, false, true, false, true},
      {false, false, false, true, true},
      {false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.effects << c.music << c.vibration << c.languages);
    // Lives for one pass of the loop while the hub holds a pointer to it, so the hub must be gone
    // before the pass ends.
    TRConfig config;
    config.SoundEffect = c.effects;
    config.SoundMusic = c.music;
    config.Vibration = c.vibration;
    auto* h = MakeWith<TRManager>("Hub");
    h->trConfig = &config;
    Make("Data", h->transform())->AddComponent<TRDataManager>();
    // The language button depends on a language manager being present under the hub, not on a
    // configuration flag. It is added before the panel, which looks for it.
    if (c.languages) engine::Instantiate(engine::Resources::Load<engine::GameObject>("Services/I18nManager"), h->transform());
    auto* s = engine::Instantiate(engine::Resources::Load<engine::GameObject>("Services/SettingManager"), h->transform())
                  ->GetComponent<SettingManager>();
    ASSERT_NE(s, nullptr);
    Step();
    EXPECT_EQ(s->bSoundEffect->gameObject()->activeSelf(), c.effects);
    EXPECT_EQ(s->bSoundMusic->gameObject()->activeSelf(), c.music);
    EXPECT_EQ(s->bVibration->gameObject()->activeSelf(), c.vibration);
    EXPECT_EQ(s->bLang->gameObject()->activeSelf(), c.languages);
    EXPECT_EQ(s->panelBts->activeSelf(), c.wantButtons);
    // Immediate, because a deferred destruction would leave the hub alive after its configuration
    // has gone out of scope.
    engine::Object::DestroyImmediate(h->gameObject());
    // Both static pointers are cleared so that the next pass's hub is not taken for a duplicate
    // and removed.
    TRManager::instance = nullptr;
    BaseManager::TRMANAGER = nullptr;
  }
}

TEST_F(Settings, TheLanguageButtonStepsTheLanguageAndTheLabelsAndFlagFollow) {
  SettingManager* s = OpenPanel();
  ASSERT_NE(s, nullptr);
  I18nManager* i18n = hub()->i18nManager.get();
  ASSERT_EQ(i18n->GetLanguage(), "EN");
  const engine::Text* title = engine::GameObject::Find("Title")->GetComponent<engine::Text>();
  EXPECT_EQ(title->text, "Settings");
  EXPECT_EQ(s->iLang->sprite.get(), i18n->GetCurrentStrite());
  Tap(s->bLang.get());
  EXPECT_EQ(hub()->dataManager->GetLanguage(), "ES") << "the code after EN";
  EXPECT_EQ(title->text, "Ajustes");
  EXPECT_EQ(s->iLang->sprite.get(), engine::Resources::Load<engine::Sprite>("Sprites/I18n/ES"));
  // Two sprites that failed to load would also compare equal, so the flag must be there as well.
  EXPECT_NE(s->iLang->sprite.get(), nullptr);
}

TEST_F(Settings, AQuickDoubleTapOnTheVersionOpensTheMediationDebugger) {
  SettingManager* s = OpenPanel();
  ASSERT_NE(s, nullptr);
  // The text is the application version, the SDK version and the player's sample in brackets,
  // where "1-" is the A/B version prefix.
  EXPECT_TRUE(s->tVersion->text.starts_with("v" + engine::DeviceServices::ApplicationVersion() + "  sdk1.44.0 (1-"))
      << s->tVersion->text;
  EXPECT_TRUE(s->tVersion->text.ends_with(hub()->GetPlayerSample() + ")"));
  auto& ads = engine::DemoAdNetwork::Get();
  Tap(s->bVersion.get());
  EXPECT_EQ(ads.debuggerShown(), 0) << "a first tap alone";
  // Too slow for a pair, but the second tap then counts as the first of a new one: the third comes
  // about 0.2 s after it and opens the debugger.
  StepSeconds(0.5f);
  Tap(s->bVersion.get());
  EXPECT_EQ(ads.debuggerShown(), 0) << "0.5 s apart";
  StepSeconds(0.2f);
  Tap(s->bVersion.get());
  EXPECT_EQ(ads.debuggerShown(), 1) << "0.2 s apart";
}

TEST_F(Settings, TheScalerMatchesTheHeightOnlyOnALandscapeScreen) {
  for (auto [w, h, match] : {std::tuple{1008, 468, 0.69f}, std::tuple{468, 1008, 0.0f}}) {
    // Set before the panel is created and read with no frame in between, since the match is
    // decided as the panel wakes. 1008 by 468 is wider than high and gives 0.69; 468 by 1008 gives
    // 0.
    engine::Screen::SetSize(w, h);
    auto* s = engine::Instantiate(engine::Resources::Load<engine::GameObject>("Services/SettingManager"))
                  ->GetComponent<SettingManager>();
    EXPECT_FLOAT_EQ(s->GetComponent<engine::CanvasScaler>()->matchWidthOrHeight, match) << w << "x" << h;
  }
}

TEST_F(Settings, TheOverlayFollowsReachability) {
  StartHub();
  Step();
  NoInternetManager* n = hub()->noInternetManager.get();
  ASSERT_NE(n, nullptr);
  EXPECT_FALSE(n->isShown()) << "hidden when it wakes";
  // Alternates between no network and each kind of connection, so the overlay is seen both
  // appearing and disappearing, and mobile data counts as online just as a local network does.
  const NetworkReachability steps[] = {NetworkReachability::NotReachable, NetworkReachability::ReachableViaCarrierDataNetwork,
                                       NetworkReachability::NotReachable, NetworkReachability::ReachableViaLocalAreaNetwork};
  for (NetworkReachability r : steps) {
    engine::DeviceServices::SetReachability(r);
    n->CheckInternet();
    Step();
    EXPECT_EQ(n->isShown(), r == NetworkReachability::NotReachable) << static_cast<int>(r);
  }
  // The environment's switch is the device saying it has no network.
  engine::DeviceServices::SetReachability(std::nullopt);
  setenv("PHONERUN_OFFLINE", "1", 1);
  n->CheckInternet();
  // Unset straight after the check so that the variable does not carry over into later tests. The
  // overlay stays shown for the raycast below.
  unsetenv("PHONERUN_OFFLINE");
  EXPECT_TRUE(n->isShown());
  // While shown it covers the game: a tap lands on the overlay, not behind it.
  Step();
  engine::UIRaycastHit hit;
  ASSERT_TRUE(engine::UISystem::Get().eventSystem.RaycastTop({234, 100}, hit));
  EXPECT_EQ(hit.graphic->gameObject()->name, "Backdrop");
}

}  // namespace
