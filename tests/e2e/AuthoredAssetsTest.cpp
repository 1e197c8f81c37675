#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "EngineFixture.h"
#include "RunProgram.h"
#include "engine/resources/Json.h"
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

// Runs validate on a fresh copy of the shipped assets that `edit` has changed, and
// expects it to fail with `line` among its problem lines.
void ExpectValidateFails(const std::function<void(const fs::path& assets)>& edit, const std::string& line) {
  char tmpl[] = "/tmp/phonerun-assets-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const fs::path copy = fs::path(tmpl) / "assets";
  fs::copy(PHONERUN_ASSETS_DIR, copy, fs::copy_options::recursive);
  edit(copy);
  const auto r = phonerun_test::RunProgram("phonerun-tool", {"validate"}, {"PHONERUN_ASSETS=" + copy.string()});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_NE(("\n" + r.out).find("\n" + line), std::string::npos) << r.out;
  fs::remove_all(tmpl);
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
      {"Resources/Maps/Map3.json", "Scenes/Game.json: missing Resources/Maps/Map3.json (numberMaps is 40)"},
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.removed);
    ExpectValidateFails(
        [&](const fs::path& copy) {
          if (c.added) {
            fs::create_directories((copy / c.removed).parent_path());
            std::ofstream(copy / c.removed) << c.added;
          } else {
            ASSERT_TRUE(fs::remove(copy / c.removed));
          }
        },
        c.line);
  }
  const auto whole = phonerun_test::RunProgram("phonerun-tool", {"validate"});
  EXPECT_EQ(whole.status, 0) << whole.out;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fault the game would refuse at run time (a table over its reader's limits, a
// language missing a key, no table at all, an empty skin catalogue, a gate with no
// app, a level with more gates than it can draw), made in a copy of the shipped
// assets: validate fails, naming the file and the field.
TEST(AuthoredAssets, ValidateAppliesTheLimitsTheGameApplies) {
  using Edit = std::function<void(const fs::path& assets)>;
  auto write = [](const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::trunc) << text; };
  auto replace = [](const fs::path& file, const std::string& from, const std::string& to) {
    const std::string text = ReadAll(file);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " in " << file;
    std::ofstream(file, std::ios::trunc) << text.substr(0, at) + to + text.substr(at + from.size());
  };
  // Level 1 with `count` gates, the copies of its first gate.
  auto gates = [](const fs::path& map, int count) {
    engine::Json j;
    ASSERT_TRUE(engine::ParseJson(ReadAll(map), j, map.string()));
    for (auto& child : j["children"])
      if (child.value("name", "") == "Gates") {
        const engine::Json first = child["children"][0];
        child["children"] = engine::Json::array();
        for (int i = 0; i < count; ++i) {
          engine::Json g = first;
          g["name"] = "Gate" + std::to_string(i);
          child["children"].push_back(g);
        }
      }
    std::ofstream(map, std::ios::trunc) << j.dump();
  };
  struct Case {
    const char* name;
    Edit edit;
    const char* line;  // the problem line validate prints
  };
  const std::string select = "{\"Select\": \"Choisir\", \"Long\": \"" + std::string(5000, 'x') + "\"}";
  std::string many = "{";
  for (int i = 0; i < 5000; ++i) many += (i ? ",\"k" : "\"k") + std::to_string(i) + "\": \"v\"";
  many += "}";
  const std::string huge = "{\"Select\": \"" + std::string(1100000, 'x') + "\"}";
  const Case cases[] = {
      {"a text over the reader's limit", [&](const fs::path& a) { write(a / "Resources/I18n/FR.json", select); },
       "Resources/I18n/FR.json: 1 member(s) skipped, first \"Long\""},
      {"more entries than the reader keeps", [&](const fs::path& a) { write(a / "Resources/I18n/FR.json", many); },
       "Resources/I18n/FR.json: more than 4096 entries"},
      {"a table larger than the reader reads", [&](const fs::path& a) { write(a / "Resources/I18nBase/FR.json", huge); },
       "Resources/I18nBase/FR.json: text table of "},
      {"a key the French table lacks", [&](const fs::path& a) { replace(a / "Resources/I18n/FR.json", "\"Play\": \"Jouer\",", ""); },
       "Resources/I18n/FR.json: no FR text for \"Play\" of the EN table"},
      {"no text table at all", [&](const fs::path& a) { fs::remove_all(a / "Resources/I18n"); },
       "I18nResourcesManager: no text table under Resources/I18n"},
      {"an empty skin catalogue",
       [&](const fs::path& a) {
         const fs::path f = a / "Resources/Player/Player.json";
         engine::Json j;
         ASSERT_TRUE(engine::ParseJson(ReadAll(f), j, f.string()));
         std::function<void(engine::Json&)> empty = [&](engine::Json& node) {
           if (node.is_object() && node.value("type", "") == "SkinManager") node["skinsData"] = engine::Json::array();
           if (node.is_structured())
             for (auto& child : node) empty(child);
         };
         empty(j);
         write(f, j.dump());
       },
       "Resources/Player/Player.json: SkinManager.skinsData: the skin catalogue is empty"},
      {"a gate with no app", [&](const fs::path& a) { replace(a / "Resources/Gates/GateFire.json", "\"app\": \"Apps/BtFire\",", ""); },
       "Resources/Gates/GateFire.json: Gate.app: the gate (GateFire) gives no app"},
      {"a level with ten thousand gates", [&](const fs::path& a) { gates(a / "Resources/Maps/Map0.json", 10000); },
       "Resources/Maps/Map0.json: Gates: 10000 gates, more than the 50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectValidateFails(c.edit, c.line);
  }
}

}  // namespace
