#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "EngineFixture.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Validate.h"

namespace fs = std::filesystem;

namespace {

class Validation : public phonerun_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    char tmpl[] = "/tmp/phonerun-validate-XXXXXX";
    root = mkdtemp(tmpl);
    engine::Resources::SetAssetsRoot(root);
    engine::Resources::UnloadAll();
  }
  void TearDown() override {
    engine::Resources::UnloadAll();
    engine::Resources::SetAssetsRoot("");
    fs::remove_all(root);
    EngineTest::TearDown();
  }
  void Write(const std::string& rel, const std::string& text) {
    const fs::path p = fs::path(root) / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  std::string root;
};

TEST_F(Validation, NamesEveryBrokenFileAndPassesTheGoodOnes) {
  Write("Resources/Good.json", R"({ "name": "Good", "children": [ { "name": "A" } ] })");
  Write("Resources/Config.json", R"({ "SoundEffect": true })");
  Write("Resources/Bad/Typo.json", R"({ "components": [ { "type": "NoSuchComponent" } ] })");
  Write("Resources/Bad/Torn.json", R"({ "children": [ )");
  Write("Resources/Notes/readme.md", "not an asset");
  Write("Scenes/Main.json", R"({ "name": "Main", "objects": [ { "template": "Good" } ] })");
  Write("Scenes/Broken.json", R"({ "name": "Broken", "objects": [ { "template": "Missing" } ] })");
  const engine::ValidationReport r = engine::ValidateAssets();
  ASSERT_EQ(r.problems.size(), 3u);
  EXPECT_NE(r.problems[0].find("Bad/Torn.json"), std::string::npos) << r.problems[0];
  EXPECT_NE(r.problems[1].find("Bad/Typo.json"), std::string::npos) << r.problems[1];
  EXPECT_NE(r.problems[2].find("Scenes/Broken.json"), std::string::npos) << r.problems[2];
  EXPECT_EQ(r.checked, 8);  // two JSON checks per template, one per data record and scene
}

}  // namespace
