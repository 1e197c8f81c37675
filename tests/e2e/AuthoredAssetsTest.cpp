#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "EngineFixture.h"
#include "RunProgram.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Validate.h"

namespace {

namespace fs = std::filesystem;

// Every template, level, scene, clip, mesh, material and animation the game ships
// loads without an error line.
TEST(AuthoredAssets, EveryShippedFileLoads) {
  engine::LoadProjectSettings();
  engine::Engine eng;
  engine::Resources::UnloadAll();
  engine::ValidationOptions options;
  options.scenes = {"Game"};
  const engine::ValidationReport r = engine::ValidateAssets(options);
  for (const auto& p : r.problems) ADD_FAILURE() << p;
  EXPECT_GT(r.checked, 100);
  engine::Resources::UnloadAll();
}

// A file the game loads by name, taken out of a copy of the shipped assets: validate
// fails, naming the file (or part of the program) that needs it and the missing path.
TEST(AuthoredAssets, ValidateNamesEveryFileTheGameWouldMiss) {
  // A level template that keeps none of the contract a level has with the game.
  static constexpr const char* kBareMap = R"({"name": "Level7", "components": [{"type": "Map"}]})";
  struct Case {
    const char* removed;  // under assets/
    const char* line;     // the problem line validate prints
    const char* added = nullptr;  // or a file written there instead, with this text
  };
  const Case cases[] = {
      {"Scenes/Game.json", "phonerun: missing Scenes/Game.json"},
      {"Resources/Sounds/Effects/Death.wav",
       "Resources/TRManager.json: missing Resources/Sounds/Effects/Death.wav (the effect \"Death\" the game plays)"},
      {"Resources/Sprites/UI/Panel.png", "Resources/Sprites/UI/Panel.sprite: missing Resources/Sprites/UI/Panel.png"},
      {"Resources/Maps/Map3.json", "Scenes/Game.json: missing Resources/Maps/Map3.json (numberMaps is 20)"},
      {"Resources/TRManager.json", "TRBootstrapper: missing Resources/TRManager.json"},
      {"ProjectSettings.json", "the engine: missing ProjectSettings.json"},
      {"Resources/I18n/NL.json", "Resources/I18n/NL.json: missing Resources/Sprites/I18n/NL.png", R"({"Select": "Kiezen"})"},
      {"Resources/I18n/FR.json", "Resources/I18n/FR.json: the text of \"Select\" is not a string", R"({"Select": 3})"},
      {"Resources/I18nBase/FR.json", "Resources/I18nBase/FR.json: a text table must be a JSON object", "[]"},
      {"Resources/Maps/Map7.json", "Resources/Maps/Map7.json: name: the level is called \"Level7\", not Map<N>", kBareMap},
      {"Resources/Maps/Map7.json", "Resources/Maps/Map7.json: Map.obstaclesParent: the container is not set", kBareMap},
      {"Resources/Maps/Map7.json", "Resources/Maps/Map7.json: Gates: the level has no \"Gates\" child", kBareMap},
      {"Resources/Maps/Map7.json", "Resources/Maps/Map7.json: Finish: the level has no finish (no End component)", kBareMap},
  };
  char tmpl[] = "/tmp/phonerun-assets-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const fs::path copy = fs::path(tmpl) / "assets";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.removed);
    fs::remove_all(copy);
    fs::copy(PHONERUN_ASSETS_DIR, copy, fs::copy_options::recursive);
    if (c.added) {
      fs::create_directories((copy / c.removed).parent_path());
      std::ofstream(copy / c.removed) << c.added;
    } else {
      ASSERT_TRUE(fs::remove(copy / c.removed));
    }
    const auto r = phonerun_test::RunProgram("phonerun-tool", {"validate"}, {"PHONERUN_ASSETS=" + copy.string()});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(("\n" + r.out).find(std::string("\n") + c.line), std::string::npos) << r.out;
  }
  fs::remove_all(tmpl);
  const auto whole = phonerun_test::RunProgram("phonerun-tool", {"validate"});
  EXPECT_EQ(whole.status, 0) << whole.out;
}

}  // namespace
