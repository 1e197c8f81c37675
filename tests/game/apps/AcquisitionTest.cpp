// Gates and bonus offers: a new button per app, a duplicate upgrading the button
// already taken in this level, the merge list, the choice groups and the buttons' lives.
#include "AppsFixture.h"
#include "engine/ui/Image.h"
#include "game/menus/MenuGame.h"

namespace phonerun_test {
namespace {

using Tovrin::BtApp;

// The merge list holds a button only while it waits for its pair, so over four copies of one app
// it goes {first}, empty, {third}, empty, while the button count goes 1, 1, 2, 2.
TEST_F(AppsTest, ASecondCopyUpgradesTheFirstAThirdIsANewButtonAndAFourthUpgradesThatOne) {
  Boot();
  Play();
  TakeFromGate("Fire");
  ASSERT_EQ(Buttons().size(), 1u);
  BtApp* first = Buttons()[0];
  EXPECT_EQ(MergeList(), std::vector<BtApp*>{first});
  EXPECT_EQ(Plays("GateTaken"), 1u);
  EXPECT_LT(first->transform()->localScale().x, 0.5f);  // grows in from nothing
  Wait(0.6f);
  EXPECT_NEAR(first->transform()->localScale().x, 1.0f, 1e-3f);

  TakeFromGate("Fire");
  // Compared by pointer: the button that stays must be the very object the first gate gave, not a
  // replacement.
  EXPECT_EQ(Buttons(), std::vector<BtApp*>{first}) << "the duplicate button goes";
  EXPECT_TRUE(MergeList().empty()) << "an upgraded button takes no second upgrade";
  EXPECT_EQ(Plays("GateTaken"), 2u);
  // The button leaves the merge list at once, but isUpgraded turns true only during the following
  // 0.35 s. In between, the flag alone does not tell that the button is already taken for an
  // upgrade.
  EXPECT_FALSE(first->isUpgraded) << "the icon swaps when the button has shrunk away";
  Wait(0.35f);
  EXPECT_TRUE(first->isUpgraded);
  EXPECT_EQ(first->icon->sprite.get(), first->upgradedICon.get());
  Wait(1.0f);
  EXPECT_NEAR(first->transform()->localScale().x, BtApp::UPGRADED_SCALE, 1e-3f);
  EXPECT_NEAR(first->transform()->localEulerAngles().z, 0.0f, 0.5f) << "the swing comes back";

  TakeFromGate("Fire");
  ASSERT_EQ(Buttons().size(), 2u);
  // A new button goes to the end of the list, so index 1 is the one from the third gate.
  BtApp* third = Buttons()[1];
  EXPECT_FALSE(third->isUpgraded);
  EXPECT_EQ(MergeList(), std::vector<BtApp*>{third});
  TakeFromGate("Fire");
  Wait(0.35f);
  EXPECT_EQ(Buttons().size(), 2u);
  EXPECT_TRUE(third->isUpgraded);
  EXPECT_TRUE(MergeList().empty());
}

TEST_F(AppsTest, DifferentAppsSitSideBySideAndOnlyTheSameAppMerges) {
  Boot();
  Play();
  TakeFromGate("Fire");
  TakeFromGate("Elec");
  TakeFromGate("Elec");
  Wait(0.35f);
  const auto buttons = Buttons();
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_FALSE(buttons[0]->isUpgraded);
  EXPECT_TRUE(buttons[1]->isUpgraded);
  // The second Elec merged into the button at index 1, which left the list; the Fire button still
  // waits there for a copy of its own.
  EXPECT_EQ(MergeList(), std::vector<BtApp*>{buttons[0]});
}

TEST_F(AppsTest, AButtonWithoutAnUpgradedIconNeverMerges) {
  Boot();
  Play();
  // The fire app with its upgraded icon taken away, as a dormant template.
  engine::GameObject* shelf = engine::Instantiate(engine::Resources::Load<engine::GameObject>("Apps/BtFire"));
  shelf->SetActive(false);
  // The icon is cleared on the instantiated copy, so the loaded asset keeps its own.
  shelf->GetComponent<BtApp>()->upgradedICon = nullptr;
  for (int i = 0; i < 2; ++i) {
    Tovrin::Gate* g = PlaceGate("Fire");
    // Set before the pass, so that both gates grant the same altered app. With an upgraded icon
    // the second pass would be a duplicate and leave one button.
    g->app = shelf->GetComponent<BtApp>();
    Pass(g);
  }
  Wait(0.5f);
  ASSERT_EQ(Buttons().size(), 2u);
  EXPECT_FALSE(Buttons()[0]->isUpgraded);
  EXPECT_TRUE(MergeList().empty());
}

TEST_F(AppsTest, OneGateOfAGroupGrantsItsAppAndSpendsTheOthers) {
  Boot();
  Play();
  Tovrin::Gate* a = PlaceGate("Fire", {-1.75f, 0, 500});
  Tovrin::Gate* b = PlaceGate("Elec", {1.75f, 0, 500});
  // The link is set on both sides, as each gate lists only the others of its group.
  a->connectedGates = {b};
  b->connectedGates = {a};
  engine::Ref<Tovrin::Gate> ra(a), rb(b);
  // The doors are fetched before the pass, because afterwards both Refs read false and a and b
  // must no longer be followed.
  engine::GameObject* doorA = a->door.get();
  engine::GameObject* doorB = b->door.get();
  Pass(a);
  EXPECT_FALSE(ra) << "a passed gate does nothing more";
  EXPECT_FALSE(rb) << "nor does the rest of its group";
  EXPECT_FALSE(doorA->activeSelf());
  // Only the door of the gate that was passed is switched off; the other gate is spent with its
  // door still showing.
  EXPECT_TRUE(doorB->activeSelf());
  ASSERT_EQ(Buttons().size(), 1u);
  EXPECT_NE(dynamic_cast<Tovrin::BtFire*>(Buttons()[0]), nullptr);
}

TEST_F(AppsTest, TheResetCostsEachButtonALifeAndTheMergeListStartsAgain) {
  Boot();
  Play();
  TakeFromGate("Fire");  // hp 1
  PayingOffer(1)->bBonus->onClick.Invoke();  // lightning
  ASSERT_EQ(Buttons().size(), 2u);
  BtApp* fromBonus = Buttons()[1];
  EXPECT_EQ(fromBonus->hp, Tovrin::BonusApp::BONUS_HP);
  EXPECT_NEAR(fromBonus->transform()->localScale().x, 1.0f, 1e-4f) << "shown at once";
  EXPECT_EQ(MergeList().size(), 2u);

  // Each reset takes one life: the Fire button goes from 1 to 0 and is removed by the first, while
  // the bonus button reads 2, then 1, and is gone after the third reset below.
  const int livesLeft[] = {2, 1};
  for (int lives : livesLeft) {
    game()->Reset();
    Step();
    ASSERT_EQ(Buttons(), std::vector<BtApp*>{fromBonus});
    EXPECT_EQ(fromBonus->hp, lives);
    EXPECT_TRUE(MergeList().empty()) << "a button from an earlier level is never merged into";
  }
  // The bonus button holds this same app, but it is no longer in the merge list, so the copy finds
  // nothing to upgrade.
  TakeFromGate("Elec");
  EXPECT_EQ(Buttons().size(), 2u) << "a copy taken in a later level is a new button";
  game()->Reset();
  Step();
  EXPECT_TRUE(Buttons().empty());
}

TEST_F(AppsTest, ABonusGrantAfterAnEarnedRewardMergesOrAddsAndRollsAgain) {
  Boot();
  bool rewarded = false;
  int asked = 0;
  // The fake ad calls done before the request returns, so the result can be checked right after
  // the click. It reads rewarded by reference, which lets the test change the outcome later
  // without installing it again.
  Tovrin::RewardedAd::Install([&](Tovrin::RewardedAd::Done done) {
    ++asked;
    done(rewarded);
    return true;
  });
  engine::GameObject* offer = engine::Instantiate(engine::Resources::Load<engine::GameObject>("Apps/BonusApp"));
  Step();
  auto* bonus = offer->GetComponent<Tovrin::BonusApp>();
  bonus->_app = bonus->apps[0];  // fire

  bonus->bBonus->onClick.Invoke();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(Buttons().empty()) << "a refused or closed ad grants nothing";
  EXPECT_EQ(bonus->_app.get(), bonus->apps[0].get()) << "and keeps the rolled app";

  rewarded = true;
  bonus->bBonus->onClick.Invoke();
  ASSERT_EQ(Buttons().size(), 1u);
  EXPECT_TRUE(bonus->isRolling()) << "each grant starts a new roll";
  // The grant has just started a new roll. No frame runs between this line and the click, so the
  // roll cannot put another app in place of the chosen one.
  bonus->_app = bonus->apps[0];
  bonus->bBonus->onClick.Invoke();
  Wait(0.35f);
  ASSERT_EQ(Buttons().size(), 1u) << "the same app again upgrades the bonus button";
  EXPECT_TRUE(Buttons()[0]->isUpgraded);
  // The merge does not add up the lives of the two copies.
  EXPECT_EQ(Buttons()[0]->hp, Tovrin::BonusApp::BONUS_HP);
  EXPECT_FALSE(bonus->setApp);

  bonus->_app = bonus->apps[1];
  bonus->bBonus->onClick.Invoke();
  ASSERT_EQ(Buttons().size(), 2u);
  EXPECT_EQ(Buttons()[1]->hp, Tovrin::BonusApp::BONUS_HP);
  EXPECT_EQ(MergeList(), std::vector<BtApp*>{Buttons()[1]});
}

TEST_F(AppsTest, TheOfferRollsWhenAMapHasLoadedAndStopsWhenTheRunStarts) {
  Boot();
  engine::GameObject* offer = engine::Instantiate(engine::Resources::Load<engine::GameObject>("Apps/BonusApp"));
  Step();
  auto* bonus = offer->GetComponent<Tovrin::BonusApp>();
  // Taken as a baseline, so that sounds played before the reset do not count.
  const size_t before = Plays("WooshSmall");
  game()->Reset();
  Step();
  Step();  // the map's first frame raises the event
  EXPECT_TRUE(bonus->isRolling());
  Wait(2.0f);
  EXPECT_FALSE(bonus->isRolling());
  // 1.25 / 0.1 gives 12.5 steps, and the started half step counts as a whole flicker, hence 13.
  EXPECT_EQ(Plays("WooshSmall") - before, 13u) << "a flicker every 0.1 s for 1.25 s";
  ASSERT_TRUE(bonus->_app);
  EXPECT_EQ(bonus->iApp->sprite.get(), bonus->_app->AppIcon()) << "the roll settles on the result";

  game()->Reset();
  Step();
  Step();
  // Stops well inside the 1.25 s roll, so the run starts while it is still going.
  Wait(0.3f);
  const size_t rolled = Plays("WooshSmall");
  Play();
  Wait(0.5f);
  EXPECT_FALSE(bonus->isRolling());
  // One more flicker may sound while the run is starting. A roll that went on would add about five
  // in the 0.5 s waited.
  EXPECT_LE(Plays("WooshSmall"), rolled + 1);
}

// The in-run notice: an app the phone has never had is announced with its picture for
// a moment; a second copy, or the same app in a later run, is not. A bonus app counts
// as had.
TEST_F(AppsTest, AnAppThePhoneNeverHadIsAnnouncedWithItsPictureAndARepeatIsNot) {
  Boot();
  Play();
  engine::GameObject* notice = game()->menuGame->unlock.get();
  ASSERT_NE(notice, nullptr);
  ASSERT_FALSE(notice->activeSelf());
  PayingOffer(1)->bBonus->onClick.Invoke();  // lightning, from the offer
  Step();
  struct Take {
    const char* app;
    bool announced;
  } takes[] = {{"Fire", true}, {"Fire", false}, {"Elec", false}, {"Jump", true}};
  // The order of the rows matters, as each take changes what counts as had: Elec is not announced
  // because the offer already granted it, and the second Fire because the first row did.
  for (const Take& t : takes) {
    TakeFromGate(t.app);
    EXPECT_EQ(notice->activeSelf(), t.announced) << t.app;
    if (t.announced) {
      EXPECT_EQ(notice->GetComponentInChildren<engine::Image>()->sprite.get(), Buttons().back()->AppIcon()) << t.app;
    }
    // Outlasts the notice, so the next row starts with it hidden and an active notice can only
    // come from that row's own take.
    Wait(3.0f);
    EXPECT_FALSE(notice->activeSelf()) << "the notice goes by itself";
  }
  // A later run, the store read afresh: the apps are known.
  game()->SetState(Tovrin::States::Home);
  Step();
  Play();
  // Jump was first had in the last row of the table, so here it tests that the record outlives the
  // run.
  TakeFromGate("Jump");
  EXPECT_FALSE(notice->activeSelf());
}

}  // namespace
}  // namespace phonerun_test
