// The skins menu in the game scene: opened from home, its arrows and select button
// tapped through the event system, rewarded ads served by the demo network.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextBase.h"
#include "game/MenuFixture.h"
#include "game/skins/PhoneCase.h"
#include "game/skins/SkinManager.h"

using namespace Tovrin;

namespace {

class SkinsMenu : public phonerun_test::MenuTest {
 protected:
  // The game on a fresh install, the player in the "skin-system" sample or not.
  void Start(bool inSample) {
    StartHub();
    hub()->dataManager->SetPlayerSample(std::to_string(hub()->config()->abVersion()) +
                                        (inSample ? "-skin-system" : "-control"));
    ASSERT_TRUE(engine::SceneManager::LoadScene("Game"));
    StepSeconds(1.0f);
    ASSERT_EQ(game()->state(), States::Home);
  }
  void Open() {
    Tap(home()->bSkins.get());
    ASSERT_TRUE(menu()->isDisplayed());
    Step();  // the arrows answer from the menu's first frame on
  }
  MenuSkins* menu() { return game()->menuSkins.get(); }
  static SkinManager* skins() { return SkinManager::Instance(); }
  int Count() { return static_cast<int>(skins()->skinsData.size()); }
  PhoneCase* Case(int id) { return skins()->skinsData[static_cast<size_t>(id)].modelRef.get(); }
  // The one case model on show, or -1.
  int Shown() {
    int shown = -1;
    for (int i = 0; i < Count(); ++i)
      if (Case(i)->gameObject()->activeSelf()) {
        if (shown >= 0) return -2;
        shown = i;
      }
    return shown;
  }
  std::string Label() { return menu()->bSelect->gameObject()->GetComponentInChildren<engine::Text>(true)->text; }
  bool Padlock() { return menu()->bSelect->transform()->GetChild(MenuSkins::PADLOCK_CHILD)->gameObject()->activeSelf(); }
  engine::Color SelectColor() { return menu()->bSelect->GetComponent<engine::Image>()->color; }
  // Whether every renderer of case `id` draws in the silhouette material.
  bool Silhouette(int id) {
    for (const auto& d : Case(id)->renderersData)
      for (const auto& m : d.renderer->sharedMaterials())
        if (m.get() != menu()->blackMaterial.get()) return false;
    return !Case(id)->renderersData.empty();
  }
  void Browse(int steps) {
    for (int i = 0; i < std::abs(steps); ++i) Tap(steps < 0 ? menu()->bPrevious.get() : menu()->bNext.get());
  }
};

TEST_F(SkinsMenu, BrowsingWrapsBothWaysAndShowsOneCaseAtATime) {
  Start(false);
  ASSERT_GE(Count(), 8) << "eight cases or more ship";
  Open();
  EXPECT_EQ(menu()->current, 0);
  EXPECT_EQ(Label(), "Select");
  EXPECT_FALSE(Padlock());
  Browse(-1);
  EXPECT_EQ(menu()->current, Count() - 1) << "back from the first is the last";
  EXPECT_EQ(Shown(), Count() - 1);
  Browse(1);
  EXPECT_EQ(Shown(), 0) << "on from the last is the first";
  // Only the sign of the step counts.
  const struct {
    int n;
    int after;
  } steps[] = {{-5, Count() - 1}, {0, 0}, {7, 1}, {-1, 0}};
  for (const auto& s : steps) {
    menu()->NavigateSkins(s.n);
    EXPECT_EQ(menu()->current, s.after) << s.n;
    EXPECT_EQ(Shown(), s.after);
  }
}

TEST_F(SkinsMenu, ALockedCaseIsPreviewedWithThePadlockAndASilhouetteInTheSample) {
  for (bool inSample : {false, true}) {
    SCOPED_TRACE(inSample ? "in the skin-system sample" : "outside the sample");
    if (!inSample) Start(false);
    else {
      Restart();
      Start(true);
    }
    Open();
    Browse(3);  // case 3 is locked either way
    EXPECT_EQ(Shown(), 3);
    EXPECT_EQ(Label(), "");
    EXPECT_TRUE(Padlock());
    EXPECT_EQ(SelectColor().r, menu()->lockedColor.r);
    EXPECT_TRUE(menu()->bSelect->interactable());
    EXPECT_EQ(Silhouette(3), inSample);
    // Back to an unlocked one: its own look, the select label, no padlock.
    Browse(-3);
    EXPECT_FALSE(Silhouette(0));
    EXPECT_EQ(Label(), "Select");
    EXPECT_FALSE(Padlock());
    EXPECT_EQ(SelectColor().r, menu()->unlockedColor.r);
    Tap(menu()->bSelect.get());
    EXPECT_TRUE(home()->isDisplayed());
    EXPECT_EQ(data()->GetCurrentSkin(), 0) << "the worn case is unchanged";
  }
}

TEST_F(SkinsMenu, ALockedCaseIsUnlockedByAWatchedAdOnlyAndWornOnTheNextRun) {
  Start(true);
  Open();
  Browse(3);
  // Closed early: nothing changes, the menu stays on the locked case.
  Tap(menu()->bSelect.get());
  Step();
  ASSERT_TRUE(ads()->rewardedVisible);
  StepSeconds(1.0f);
  net->CloseAd();
  StepFrames(2);
  EXPECT_FALSE(data()->IsSkinUnlocked(3));
  EXPECT_TRUE(menu()->isDisplayed());
  EXPECT_EQ(Shown(), 3);
  EXPECT_TRUE(Padlock());
  StepSeconds(1.0f);  // the next ad loads

  // Watched to its end: stored, worn, home, in its own materials.
  Tap(menu()->bSelect.get());
  Step();
  ASSERT_TRUE(ads()->rewardedVisible);
  StepSeconds(5.2f);
  EXPECT_TRUE(data()->IsSkinUnlocked(3));
  EXPECT_EQ(data()->GetCurrentSkin(), 3);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("PHONESKIN1", -1), 3) << "stored";
  EXPECT_TRUE(home()->isDisplayed());
  EXPECT_FALSE(menu()->isDisplayed());
  EXPECT_FALSE(Silhouette(3));
  Play();
  EXPECT_EQ(skins()->GetModel(), Case(3)->gameObject());
  EXPECT_EQ(Shown(), 3);
}

TEST_F(SkinsMenu, LeavingWithoutSelectingPutsTheWornCaseBack) {
  Start(true);
  Open();
  Browse(2);
  game()->SetState(States::Playing);  // any way out but the select button
  EXPECT_EQ(Shown(), 0);
  EXPECT_FALSE(Silhouette(2));
  EXPECT_EQ(data()->GetCurrentSkin(), 0);
}

}  // namespace
