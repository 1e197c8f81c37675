// The app button base, tapped through the touch input: the guard that decides
// whether a tap acts, the cooldown, the common feedback and the tutorial finger.
#include <algorithm>

#include "AppsFixture.h"
#include "CaseName.h"

namespace phonerun_test {
namespace {

using Tovrin::BtApp;
using Tovrin::States;

// A tap acted when the fire app threw its ball (its sound is the app's own).
struct GuardCase {
  // Labels the case: it is printed with each failed check below.
  const char* what;
  bool fixNoPlay;
  bool playing;
  bool canUseApps;
  // The expected outcome, which all three checks after the tap are compared with.
  bool acts;
};

class AppGuard : public AppsTest, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(AppGuard, ATapActsOnlyWhenAppsAreAllowed) {
  const GuardCase& c = GetParam();
  StartHub();
  // The sample is set between StartHub and Boot, and the assertion after Boot proves that the game
  // took it, so a case cannot pass under the wrong sample.
  hub()->dataManager->SetPlayerSample(c.fixNoPlay ? "1-fix-no-play" : "1-control");
  Boot();
  ASSERT_EQ(game()->ABFixNoPlay(), c.fixNoPlay);
  TakeFromGate("Fire");
  // The last check reads any scale below 0.99 as tap feedback, so scaling left over from the
  // button's arrival has to be finished before the tap.
  Wait(0.6f);
  // A case that skips this stays on the home screen, where the fix-no-play sample makes the
  // difference.
  if (c.playing) Play();
  player()->canUseApps = c.canUseApps;
  BtApp* b = Buttons().at(0);
  Tap(b);
  EXPECT_EQ(Plays("Fire"), c.acts ? 1u : 0u) << c.what;
  EXPECT_EQ(b->bAction->interactable(), !c.acts) << c.what << ": a refused tap starts no cooldown";
  EXPECT_EQ(b->transform()->localScale().x < 0.99f, c.acts) << c.what << ": and plays no feedback";
}

// The fields are fixNoPlay, playing, canUseApps, acts. Fix-no-play refuses a tap at home but not
// during a run, while a cleared canUseApps refuses it even during a run.
INSTANTIATE_TEST_SUITE_P(Apps, AppGuard,
                         ::testing::Values(GuardCase{"home, no sample", false, false, true, true},
                                           GuardCase{"home, fix-no-play", true, false, true, false},
                                           GuardCase{"playing, fix-no-play", true, true, true, true},
                                           GuardCase{"playing, apps blocked", false, true, false, false},
                                           GuardCase{"playing", false, true, true, true}),
                         ByWhat());

// The two waits add up to 0.5 + 0.7 = 1.2 s, the whole cooldown, and the frames stepped by the
// taps carry the time past it. The button is ready at the end only if the second tap did not start
// the cooldown again.
TEST_F(AppsTest, ASecondTapDuringTheCooldownDoesNothingAndTheButtonComesBackAfterIt) {
  Boot();
  Play();
  TakeFromGate("Elec");
  Wait(0.6f);
  BtApp* b = Buttons().at(0);
  ASSERT_FLOAT_EQ(b->cooldown, 1.2f) << "the template's own cooldown";
  ASSERT_NE(b->iCooldown, nullptr);
  EXPECT_FALSE(b->iCooldown->gameObject()->activeSelf()) << "a ready button shows no clock";
  Tap(b);
  EXPECT_FALSE(b->bAction->interactable());
  EXPECT_LT(b->transform()->localScale().x, 1.0f) << "the squeeze of a tap";
  Wait(0.5f);
  EXPECT_NEAR(b->transform()->localScale().x, 1.0f, 1e-4f) << "back to full size after 0.5 s";
  EXPECT_TRUE(b->iCooldown->gameObject()->activeSelf());
  // About 0.58 of the clock is left after 0.5 s of 1.2 s. The tolerance of 0.05 stands for 0.06 s,
  // room for the frames that Tap steps itself.
  EXPECT_NEAR(b->iCooldown->fillAmount(), 1.0f - 0.5f / 1.2f, 0.05f) << "the clock unwinds with the wait";
  Tap(b);  // still cooling
  EXPECT_FALSE(b->bAction->interactable());
  Wait(0.7f);
  EXPECT_TRUE(b->bAction->interactable());
  EXPECT_FALSE(b->iCooldown->gameObject()->activeSelf());
}

TEST_F(AppsTest, AnUpgradedButtonIsBigUntilItsFirstUse) {
  Boot();
  Play();
  TakeFromGate("Fire");
  // The second gate with the same app upgrades the button already there, so index 0 below is still
  // the one to look at.
  TakeFromGate("Fire");
  Wait(1.3f);
  BtApp* b = Buttons().at(0);
  ASSERT_NEAR(b->transform()->localScale().x, BtApp::UPGRADED_SCALE, 1e-3f);
  Tap(b);
  Wait(0.6f);
  EXPECT_NEAR(b->transform()->localScale().x, 1.0f, 1e-4f);
}

class AppFinger : public AppsTest, public ::testing::WithParamInterface<int> {};

// Level 1 expects an active finger and level 2 an inactive one; everything else in the two runs is
// the same.
TEST_P(AppFinger, TheFingerPointsAtButtonsTakenOnTheFirstLevelOnly) {
  const int level = GetParam();
  Boot(level);
  Play();
  TakeFromGate("Fire");
  Step();
  EXPECT_EQ(Buttons().at(0)->finger->activeSelf(), level == 1);
}

INSTANTIATE_TEST_SUITE_P(Apps, AppFinger, ::testing::Values(1, 2),
                         [](const auto& i) { return "Level" + std::to_string(i.param); });

TEST_F(AppsTest, TheScreenLaysItsAppsOutAsLargeAsItCan) {
  Boot();
  Play();
  auto* grid = player()->appPos->GetComponent<Tovrin::AppGrid>();
  ASSERT_NE(grid, nullptr);
  // Two apps stack; three, four and six take two columns; nine three of three.
  struct Row {
    int count, columns;
  } rows[] = {{1, 1}, {2, 1}, {3, 2}, {4, 2}, {6, 2}, {9, 3}};
  // Starts above any real picture size, so the first row always passes the comparison.
  float last = 1e9f;
  for (const Row& r : rows) {
    const Tovrin::AppGrid::Layout l = grid->Cells(r.count, 660, 1360);
    EXPECT_EQ(l.columns, r.columns) << r.count << " apps";
    EXPECT_LE(l.picture, last) << "more apps, smaller pictures";
    EXPECT_LT(l.picture, std::min(l.tap.x, l.tap.y)) << "a picture is drawn inside its tap area";
    // With two columns, for example, each tap area is 330 + bleed wide: the bleed reaches past
    // both edges of the 660 wide area.
    EXPECT_NEAR(l.columns * l.tap.x, 660 + 2 * grid->bleed, 1e-2f) << "the tap areas tile the screen's width";
    last = l.picture;
  }
  TakeFromGate("Fire");
  TakeFromGate("Elec");
  Step();
  const auto b = Buttons();
  const engine::Vector2 a0 = b[0]->GetComponent<engine::RectTransform>()->anchoredPosition();
  const engine::Vector2 a1 = b[1]->GetComponent<engine::RectTransform>()->anchoredPosition();
  // The anchored y grows upwards, so the greater y is the higher button.
  EXPECT_GT(a0.y, a1.y) << "the first app taken sits on top";
}

}  // namespace
}  // namespace phonerun_test
