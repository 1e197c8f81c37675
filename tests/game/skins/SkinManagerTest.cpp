/*
 * Starts the game with a chosen A/B sample and chosen stored skins, then checks which cases are
 * unlocked, which one is worn and which model is active. Each start-up test goes through Start,
 * which must write the store before the game and phone are built, since the start-up rules work
 * from that data. The later tests build a separate phone case with three materials and swap them
 * for black and back, which takes effect in the sample only.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CaseName.h"
#include "engine/render/Renderer.h"
#include "game/player/PlayerFixture.h"
#include "game/skins/PhoneCase.h"

using namespace Tovrin;
using phonerun_test::PlayerTest;

namespace {

class Skins : public PlayerTest {
 protected:
  // Start-up with the stored data as a test wants it before the skins' first frame.
  // The player's A/B sample is set, not drawn: "skin-system" or another one.
  void Start(bool inSample, int storedCurrent, std::vector<int> storedUnlocked = {}) {
    StartHub();
    hub()->dataManager->SetPlayerSample(std::to_string(hub()->config()->abVersion()) +
                                        (inSample ? "-skin-system" : "-control"));
    Make("DataManager")->AddComponent<DataManager>();
    // Id 0 is left unwritten, so those cases run on a store without a current skin, as on a fresh
    // install.
    if (storedCurrent != 0) data()->SetCurrentSkin(storedCurrent);
    for (int id : storedUnlocked) data()->UnlockSkin(id, true);
    engine::GameObject* g = Make("Game");
    g->AddComponent<Game>();
    BuildPhone(g);
  }
  // Reads ids 0 to 3 only, so the expected lists have four flags although the catalogue has eight
  // cases.
  std::vector<bool> Unlocked() const {
    std::vector<bool> v;
    for (int i = 0; i < 4; ++i) v.push_back(data()->IsSkinUnlocked(i));
    return v;
  }
  // One flag per catalogue entry, so comparing the whole list also catches a second model left
  // active.
  std::vector<bool> Visible() const {
    std::vector<bool> v;
    for (const SkinData& s : skins()->skinsData) v.push_back(s.modelRef->gameObject()->activeSelf());
    return v;
  }
};

struct StartUpCase {
  const char* what;
  bool inSample;
  int storedCurrent;
  std::vector<int> storedUnlocked;
  std::vector<bool> unlocked;
  int current;
};

class SkinStartUp : public Skins, public ::testing::WithParamInterface<StartUpCase> {};

TEST_P(SkinStartUp, UnlocksTheFreeCasesAndWearsAnUnlockedOne) {
  const StartUpCase& c = GetParam();
  SCOPED_TRACE(c.what);
  Start(c.inSample, c.storedCurrent, c.storedUnlocked);
  ASSERT_NE(skins(), nullptr);
  // The shipped catalogue opens with the four kinds of case the start-up rules tell apart.
  ASSERT_EQ(skins()->skinsData.size(), 8u);
  EXPECT_EQ(Unlocked(), c.unlocked);
  EXPECT_EQ(data()->GetCurrentSkin(), c.current);
  // Builds the full expected list from one id: with current 3, eight flags of which only index 3
  // is true.
  std::vector<bool> visible(skins()->skinsData.size(), false);
  visible[static_cast<size_t>(c.current)] = true;
  EXPECT_EQ(Visible(), visible);
  EXPECT_EQ(skins()->GetModel(), skins()->skinsData[static_cast<size_t>(c.current)].modelRef->gameObject());
  // Compares addresses, so GetSkinData has to return a reference into the catalogue; an equal copy
  // would fail.
  EXPECT_EQ(&skins()->GetSkinData(), &skins()->skinsData[static_cast<size_t>(c.current)]);
}

// The sample alone unlocks ids 1 and 2. Outside it, a stored 3 is worn only if 3 is also stored as
// unlocked: {3} gives true, false, false, true and current 3, while an empty list gives current 0.
INSTANTIATE_TEST_SUITE_P(
    Skins, SkinStartUp,
    ::testing::Values(
        StartUpCase{"fresh install in the skin-system sample", true, 0, {}, {true, true, true, false}, 0},
        StartUpCase{"fresh install outside the sample", false, 0, {}, {true, false, false, false}, 0},
        StartUpCase{"a stored case that is locked falls back to the first", false, 3, {}, {true, false, false, false}, 0},
        StartUpCase{"a stored case outside the catalogue falls back to the first", false, 99, {}, {true, false, false, false}, 0},
        StartUpCase{"a negative stored case falls back to the first", true, -2, {}, {true, true, true, false}, 0},
        StartUpCase{"an unlocked stored case is worn", false, 3, {3}, {true, false, false, true}, 3},
        StartUpCase{"the sample's free case is worn", true, 2, {}, {true, true, true, false}, 2}),
    phonerun_test::ByWhat());

TEST_F(Skins, TheCatalogueHasADifferentLookForEveryCase) {
  Start(false, 0);
  std::vector<const engine::Material*> looks;
  for (const SkinData& s : skins()->skinsData) {
    auto* r = s.modelRef->gameObject()->GetComponentInChildren<engine::MeshRenderer>(true);
    ASSERT_NE(r, nullptr);
    looks.push_back(r->sharedMaterial());
  }
  // Compares every pair once, as j starts past i, and by colour, so two separate materials of
  // equal colour still fail.
  for (size_t i = 0; i < looks.size(); ++i)
    for (size_t j = i + 1; j < looks.size(); ++j) EXPECT_NE(looks[i]->color, looks[j]->color) << i << " and " << j;
  EXPECT_EQ(skins()->skinsData[0].unlockType, UnlockType::Free);
  EXPECT_EQ(skins()->skinsData[1].unlockType, UnlockType::Reward);
  EXPECT_EQ(skins()->skinsData[2].unlockType, UnlockType::Reward);
  EXPECT_EQ(skins()->skinsData[3].unlockType, UnlockType::Coins);
}

class Case : public Skins {
 protected:
  PhoneCase* ThreeMaterialCase() {
    engine::GameObject* go = Make("Case");
    go->SetActive(false);  // filled when created: give it its renderer first
    auto* r = Make("Shell", go->transform())->AddComponent<engine::MeshRenderer>();
    // Three different materials in one renderer, so a swap that touched only the first slot, or
    // restored them out of order, would show.
    r->SetSharedMaterials({&red, &green, &blue});
    auto* pc = go->AddComponent<PhoneCase>();
    go->SetActive(true);
    return pc;
  }
  // Held by the fixture because the renderer is given their addresses, which must outlive
  // ThreeMaterialCase.
  engine::Material red{engine::Color::red()}, green{engine::Color::green()}, blue{engine::Color::blue()},
      black{engine::Color::black()};
};

class Silhouette : public Case, public ::testing::WithParamInterface<bool> {};

TEST_P(Silhouette, AndBackKeepsEveryMaterialAndWorksInTheSampleOnly) {
  const bool inSample = GetParam();
  Start(inSample, 0);
  PhoneCase* pc = ThreeMaterialCase();
  ASSERT_EQ(pc->renderersData.size(), 1u);
  engine::Renderer* r = pc->renderersData[0].renderer.get();
  // A copy taken before the swap; the restored list is compared with it below.
  const std::vector<engine::Ref<engine::Material>> own = r->sharedMaterials();
  ASSERT_EQ(own.size(), 3u);
  pc->ChangeAllMaterials(&black);
  // One check serves both runs: in the sample every slot must be black, outside it none may be.
  for (const auto& m : r->sharedMaterials()) EXPECT_EQ(m.get() == &black, inSample);
  // Null asks for the case's own materials back; outside the sample it must leave them as they
  // were.
  pc->ChangeAllMaterials(nullptr);
  EXPECT_EQ(r->sharedMaterials(), own);
  EXPECT_EQ(r->sharedMaterials()[0]->color, engine::Color::red());
  EXPECT_EQ(r->sharedMaterials()[2]->color, engine::Color::blue());
}

INSTANTIATE_TEST_SUITE_P(Skins, Silhouette, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "InTheSample" : "OutsideTheSample"; });

}  // namespace
