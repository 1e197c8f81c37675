// The settings and chat apps: the phone's own screens open over the apps, their
// buttons are pressed through the touch input, and the level reset closes them and
// puts the phone's size, speed and view back.
#include "AppsFixture.h"

#include "game/apps/BtSettings.h"
#include "game/apps/BtWhatsPhone.h"
#include "game/apps/ScreenSettings.h"
#include "game/apps/WhatsPhone.h"

namespace phonerun_test {
namespace {

using Tovrin::BtApp;
using Tovrin::ScreenSettings;

// Opens the settings and chat screens from their apps and works their buttons with simulated
// touches. Take() and Tap() bring a screen up, Press() pushes one of its buttons, and the tests
// read the screen's counters next to their effect on the phone's scale, run speed and camera view.
// Setting the state to Home triggers the level reset, which closes the screen and undoes the
// effects. Counters and effects are separate, so after a reset they may disagree.
class ScreenApps : public AppsTest {
 protected:
  BtApp* Take(const std::string& app) {
    TakeFromGate(app);
    Wait(0.6f);
    return Buttons().empty() ? nullptr : Buttons().back();
  }
  // Aims at the button's centre, the mean of two opposite corners, turned into a screen point by
  // the game camera. Down and up fall in separate frames so that the input system sees both. The
  // ASSERT leaves only this method, so the calling test goes on after a null button.
  void Press(engine::Button* b) {
    ASSERT_NE(b, nullptr);
    engine::Vector3 corners[4];
    b->GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
    const engine::Vector3 s =
        Tovrin::TRBehaviour::cam()->trCamera->WorldToScreenPoint((corners[0] + corners[2]) * 0.5f);
    engine::Input::Get().PushDown(9, engine::Vector2(s.x, s.y));
    Step();
    engine::Input::Get().PushUp(9, engine::Vector2(s.x, s.y));
    Step();
  }
  ScreenSettings* Settings() const { return player()->screenSettings->GetComponent<ScreenSettings>(); }
  // The size setting scales the phone's first child, so that is where it is read.
  engine::Vector3 PhoneScale() const { return character()->transform()->GetChild(0)->localScale(); }
  float Fov() const { return Tovrin::TRBehaviour::cam()->trCamera->fieldOfView; }
};

TEST_F(ScreenApps, SettingsOpenOverTheAppsAndTheirBackButtonClosesThem) {
  Boot();
  Play();
  BtApp* app = Take("Settings");
  ASSERT_NE(dynamic_cast<Tovrin::BtSettings*>(app), nullptr);
  ASSERT_FALSE(player()->screenSettings->activeSelf());
  // Taking the app may already have played this sound, so the checks count from here and not from
  // zero.
  const size_t pops = Plays("UIPop");
  Tap(app);
  EXPECT_TRUE(player()->screenSettings->activeSelf());
  EXPECT_EQ(Plays("UIPop"), pops + 1);
  Press(Settings()->bBack.get());
  EXPECT_FALSE(player()->screenSettings->activeSelf());
  EXPECT_EQ(Plays("UIPop"), pops + 2);
}

TEST_F(ScreenApps, SizeStepsStopAtThreeEitherWayAndTheResetKeepsTheCountButNotTheSize) {
  Boot();
  Play();
  Tap(Take("Settings"));
  ScreenSettings* s = Settings();
  ASSERT_NE(s, nullptr);
  for (int i = 0; i < 3; ++i) {
    // Checked before every press, so a limit that came too early would fail here with the number
    // of the press.
    ASSERT_TRUE(s->bSizePlus->interactable()) << "press " << i;
    Press(s->bSizePlus.get());
  }
  EXPECT_EQ(s->size, 3);
  EXPECT_FALSE(s->bSizePlus->interactable());
  // Each step is worth a tenth: 1 + 3 × 0.1 = 1.3, and three steps below zero give 0.7.
  EXPECT_NEAR(PhoneScale().x, 1.3f, 1e-5f);
  Press(s->bSizePlus.get());
  EXPECT_EQ(s->size, 3) << "a disabled step button does not react";
  Press(s->bSizeMinus.get());
  EXPECT_EQ(s->size, 2);
  EXPECT_TRUE(s->bSizePlus->interactable());
  // Five presses lead from 2 down to -3; the sixth meets a disabled button and must change
  // nothing.
  for (int i = 0; i < 6; ++i) Press(s->bSizeMinus.get());
  EXPECT_EQ(s->size, -3);
  EXPECT_FALSE(s->bSizeMinus->interactable());
  EXPECT_NEAR(PhoneScale().y, 0.7f, 1e-5f);
  EXPECT_EQ(s->tSize->text, "-3");
  game()->SetState(Tovrin::States::Home);
  Step();
  EXPECT_FALSE(player()->screenSettings->activeSelf()) << "the reset closes the screen";
  EXPECT_EQ(s->size, -3) << "the counter lives with the screen";
  EXPECT_EQ(PhoneScale(), engine::Vec3::one) << "the phone is back to its size";
}

TEST_F(ScreenApps, SpeedStepsChangeTheRunSpeedAndTheViewAndTheResetPutsThemBack) {
  Boot();
  Play();
  Tap(Take("Settings"));
  ScreenSettings* s = Settings();
  const float fov = Fov();
  // The phone stands (a running phone would carry the buttons away from the finger).
  ASSERT_EQ(character()->runSpeed, 0.0f);
  // The presses count up from a standing phone: two steps give a run speed of 0 + 2 and widen the
  // view by 2 × 2 = 4 degrees.
  Press(s->bSpeedPlus.get());
  Press(s->bSpeedPlus.get());
  // Guards against the speed buttons being wired to the size counter, which sits on the same
  // screen.
  EXPECT_EQ(s->size, 0);
  EXPECT_EQ(s->speed, 2);
  EXPECT_FLOAT_EQ(character()->runSpeed, 2.0f);
  EXPECT_FLOAT_EQ(Fov(), fov + 4.0f);
  // Again five presses reach -3 and the sixth is ignored. The run speed follows below zero and is
  // not held at a stop, and the view narrows by 3 × 2 = 6.
  for (int i = 0; i < 6; ++i) Press(s->bSpeedMinus.get());
  EXPECT_EQ(s->speed, -3);
  EXPECT_FALSE(s->bSpeedMinus->interactable());
  EXPECT_TRUE(s->bSpeedPlus->interactable());
  EXPECT_FLOAT_EQ(character()->runSpeed, -3.0f);
  EXPECT_FLOAT_EQ(Fov(), fov - 6.0f);
  game()->SetState(Tovrin::States::Home);
  Step();
  EXPECT_FLOAT_EQ(Fov(), fov);
  // The counter stood at -3 before the reset, so this start shows that the old steps are not
  // applied to a new run.
  game()->SetState(Tovrin::States::Playing);
  Step();
  EXPECT_FLOAT_EQ(character()->runSpeed, character()->speedBase) << "the next run starts at the normal speed";
}

TEST_F(ScreenApps, TheChatScreenOpensAndOnlyClosesAgain) {
  Boot();
  Play();
  BtApp* app = Take("WhatsPhone");
  ASSERT_NE(dynamic_cast<Tovrin::BtWhatsPhone*>(app), nullptr);
  Tap(app);
  ASSERT_TRUE(player()->screenWhatsPhone->activeSelf());
  Tap(app);  // opening an open screen changes nothing
  EXPECT_TRUE(player()->screenWhatsPhone->activeSelf());
  Press(player()->screenWhatsPhone->GetComponent<Tovrin::WhatsPhone>()->bBack.get());
  EXPECT_FALSE(player()->screenWhatsPhone->activeSelf());
  Wait(0.6f);
  Tap(app);
  // The screen has to be open again here, or the check after the reset would pass without the
  // reset closing anything.
  ASSERT_TRUE(player()->screenWhatsPhone->activeSelf());
  game()->SetState(Tovrin::States::Home);
  Step();
  EXPECT_FALSE(player()->screenWhatsPhone->activeSelf()) << "the reset closes it";
}

}  // namespace
}  // namespace phonerun_test
