// A broken install with a level template missing: the level plays the nearest
// template that loads, said once, and its run ends like any other; with no template
// at all the run never starts (it could never end).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "RunFixture.h"
#include "engine/platform/PlayerPrefs.h"

namespace {

namespace fs = std::filesystem;
using Tovrin::States;

class MissingLevel : public phonerun_test::RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    char tmpl[] = "/tmp/phonerun-assets-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    _root = tmpl;
    fs::copy(PHONERUN_ASSETS_DIR, _root, fs::copy_options::recursive);
    engine::Resources::SetAssetsRoot(_root.string());
    engine::Resources::UnloadAll();
  }
  void TearDown() override {
    RunTest::TearDown();
    engine::Resources::SetAssetsRoot("");
    fs::remove_all(_root);
  }
  fs::path maps() const { return _root / "Resources" / "Maps"; }

  // The game scene on the stored level, in Home after one frame.
  void Start(int level) {
    engine::PlayerPrefs::SetInt("LEVEL1", level);
    StartHub();
    ASSERT_TRUE(engine::SceneManager::LoadScene("Game"));
    engine::GameObject* p = engine::Resources::Load<engine::GameObject>("Player/Player");
    ASSERT_NE(p, nullptr);
    engine::Instantiate(p, game()->transform());
    engine::GameObject* c = engine::Resources::Load<engine::GameObject>("Player/CameraRig");
    ASSERT_NE(c, nullptr);
    engine::Instantiate(c)->GetComponent<Tovrin::CameraFollow>()->followTarget = character()->transform();
    Step();
    ASSERT_EQ(state(), States::Home);
  }

  fs::path _root;
};

TEST_F(MissingLevel, PlaysTheNearestTemplateAndItsRunEnds) {
  ASSERT_TRUE(fs::remove(maps() / "Map7.json"));
  Start(8);
  EXPECT_EQ(MapName(), "Map6") << "the level before the missing one";
  EXPECT_EQ(log.CountContaining("no level template Maps/Map7: playing Map6 in its place"), 1u);

  Play();
  game()->Lose();
  game()->SetState(States::Home);  // a retry offers the same level again, said once
  Step();
  EXPECT_EQ(MapName(), "Map6");
  Play();
  game()->Win();
  EXPECT_EQ(data()->GetLevel(), 9);
  game()->SetState(States::Home);
  Step();
  EXPECT_EQ(MapName(), "Map8");
  EXPECT_EQ(log.CountContaining("no level template"), 1u);
}

TEST_F(MissingLevel, WithNoTemplateAtAllTheRunDoesNotStart) {
  fs::remove_all(maps());
  Start(1);
  EXPECT_TRUE(LiveMaps().empty());
  game()->SetState(States::Playing);
  StepFrames(10);
  EXPECT_EQ(state(), States::Home);
  EXPECT_EQ(log.CountContaining("no level to play: the run does not start"), 1u);
  EXPECT_EQ(log.CountContaining("none other loads"), 1u);
}

}  // namespace
