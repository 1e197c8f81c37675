// The phone's back button, as the window delivers it (an SDL key press of Escape
// or the Android back key): it closes the top-most panel, and only that one.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/ads/DemoAdOverlay.h"
#include "engine/input/Input.h"
#include "game/MenuFixture.h"
#include "game/foundation/DataManager.h"
#include "game/services/SettingManager.h"
#include "game/skins/PhoneCase.h"
#include "game/skins/SkinManager.h"

using namespace Tovrin;

namespace {

class Back : public phonerun_test::MenuTest {
 protected:
  // One press and release of `key`, then the frame that reads it.
  void Press(SDL_Keycode key = SDLK_ESCAPE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    ASSERT_TRUE(engine::Input::Get().HandleSDLEvent(e));
    e.type = SDL_KEYUP;
    engine::Input::Get().HandleSDLEvent(e);
    Step();
  }
  Vantro::SettingManager* settings() { return hub()->settingManager.get(); }
  MenuSkins* skinsMenu() { return game()->menuSkins.get(); }
  static bool Worn(int id) {
    const auto& data = SkinManager::Instance()->skinsData;
    return data.at(static_cast<size_t>(id)).modelRef->gameObject()->activeSelf();
  }
};

TEST_F(Back, ClosesTheSettingsPanelAndNothingUnderIt) {
  Start();
  Tap(home()->bSetting.get());
  ASSERT_TRUE(settings()->isShown());
  Press();
  EXPECT_FALSE(settings()->isShown());
  EXPECT_TRUE(home()->isDisplayed());
  EXPECT_EQ(game()->state(), States::Home);
  Press();  // on home alone back does nothing, as before
  EXPECT_TRUE(home()->isDisplayed());
  EXPECT_EQ(game()->state(), States::Home);
}

TEST_F(Back, LeavesTheSkinsMenuInTheWornCaseFromTheKeyOrTheCloseControl) {
  struct Case {
    const char* how;
    SDL_Keycode key;  // 0: the close control
  } cases[] = {{"Escape", SDLK_ESCAPE}, {"Android back", SDLK_AC_BACK}, {"close control", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    if (&c != cases) Restart();
    Start();
    Tap(home()->bSkins.get());
    Step();
    Tap(skinsMenu()->bNext.get());
    ASSERT_TRUE(Worn(1));
    if (c.key) Press(c.key);
    else Tap(skinsMenu()->bClose.get());
    Step();
    EXPECT_FALSE(skinsMenu()->isDisplayed());
    EXPECT_TRUE(home()->isDisplayed());
    EXPECT_EQ(game()->state(), States::Home);
    EXPECT_EQ(TRBehaviour::dataManager()->GetCurrentSkin(), 0) << "nothing is chosen on the way out";
    EXPECT_TRUE(Worn(0));
    EXPECT_FALSE(Worn(1)) << "the previewed case goes back on the shelf";
  }
}

TEST_F(Back, ClosesAFullScreenAdOnlyOnceItAllowsClosingAndTheGameNeverSeesThePress) {
  engine::DemoAdOverlay::Install();
  net->config().rewardedCloseAfter = 1.0f;
  Start();
  Play();
  Tap(inRun()->bSkip.get());
  Step();
  ASSERT_TRUE(net->screen());
  Press();
  EXPECT_TRUE(net->screen()) << "no close before the X shows";
  EXPECT_EQ(game()->state(), States::Playing);
  StepSeconds(1.1f);
  Press();
  EXPECT_FALSE(net->screen()) << "back closes the ad where the X would";
  Step();
  EXPECT_EQ(game()->state(), States::Playing) << "no reward, and the run under the ad is not abandoned";
  Press();  // with no ad up, back abandons the run as the back control does
  EXPECT_EQ(game()->state(), States::Home);
}

}  // namespace
