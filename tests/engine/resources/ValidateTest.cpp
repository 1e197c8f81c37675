/*
 * Runs ValidateAssets over small asset trees written to a temporary folder and compares the
 * reported problems with the expected lines. Two checks registered during static initialisation
 * tell validation about files that the JSON does not name directly: one for the Reader component,
 * one for .shelf files. The fixture points Resources at a new folder for each test and undoes that
 * afterwards, so a test must write its files before it validates.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "EngineFixture.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Validate.h"
#include "engine/core/Behaviour.h"

namespace fs = std::filesystem;

namespace {

// A component that reads a text by a name of its own, the way the sound manager
// plays clips: validation can only know the file through the check it declares.
class Reader : public engine::MonoBehaviour {
  PR_OBJECT(Reader, engine::MonoBehaviour)
  std::string book;
  // Ties the JSON key "book" to the member, which is how the templates and scenes below give each
  // Reader its text.
  static void DeclareFields(engine::FieldBuilder<Reader>& f) { f.Field("book", &Reader::book); }
};
PR_REGISTER(Reader)

const bool g_checks = [] {
  // The cast to Reader relies on this check being registered for Reader's own type. Needs are
  // written without root folder or extension: a book of "Missing" is reported as
  // Resources/Books/Missing.txt.
  engine::Validation::OnComponent(Reader::StaticType(), [](const engine::Component& c, engine::ValidationContext& v) {
    v.Need("Books/" + static_cast<const Reader&>(c).book, engine::TextAsset::StaticType(), "the book it reads");
    v.Need("Lamp", engine::GameObject::StaticType(), "the lamp it reads by");
  });
  // The path arrives relative to Resources and without its extension, so Shelves/Top.shelf asks
  // for Resources/Shelves/Top.txt. The file's text is not used, which is why an empty shelf will
  // do.
  engine::Validation::OnFiles("Shelves", ".shelf", [](std::string_view path, const std::string&, engine::ValidationContext& v) {
    v.Need(path, engine::TextAsset::StaticType(), "the list of books it stands for");
  });
  return true;
}();

// Shares its name with engine::Validation, so the registration calls above spell out the
// namespace.
class Validation : public phonerun_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // mkdtemp overwrites the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/phonerun-validate-XXXXXX";
    root = mkdtemp(tmpl);
    engine::Resources::SetAssetsRoot(root);
    // Assets held from an earlier test must not answer for files of the same name under the new
    // root.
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
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // validation reads it.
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
  engine::ValidationOptions test;
  test.programNeeds = false;  // a folder of a few test files, not a whole game
  const engine::ValidationReport r = engine::ValidateAssets(test);
  // ASSERT stops the test here if the count differs, since the lines below index three entries.
  // The order is by path, not by writing: Torn comes before Typo although it was written later.
  ASSERT_EQ(r.problems.size(), 3u);
  EXPECT_NE(r.problems[0].find("Bad/Torn.json"), std::string::npos) << r.problems[0];
  EXPECT_NE(r.problems[1].find("Bad/Typo.json"), std::string::npos) << r.problems[1];
  EXPECT_NE(r.problems[2].find("Scenes/Broken.json"), std::string::npos) << r.problems[2];
  EXPECT_EQ(r.checked, 8);  // two JSON checks per template, one per data record and scene
}

TEST_F(Validation, DeclaredNeedsNameTheirReferrerAndAreReportedOnce) {
  Write("Resources/Reader.json", R"({ "components": [ { "type": "Reader", "book": "Missing" } ] })");
  // The file exists but holds an array, so the expected line says "does not load as GameObject"
  // and not "missing".
  Write("Resources/Lamp.json", R"([ "not a template" ])");
  Write("Resources/Shelves/Top.shelf", "");
  Write("Resources/Elsewhere/Loose.shelf", "");  // outside the folder the check is for
  Write("Scenes/Main.json", R"({ "name": "Main", "objects": [ { "template": "Reader" },
      { "name": "Second", "components": [ { "type": "Reader", "book": "Found" } ] } ] })");
  Write("Resources/Books/Found.txt", "a good read");
  engine::ValidationOptions o;
  o.programNeeds = false;
  // Main is written above and Intro is not, so just one of the two yields a problem, and that line
  // starts with the opener's name.
  o.scenes = {"Main", "Intro"};
  o.opener = "phonerun";
  const engine::ValidationReport r = engine::ValidateAssets(o);
  // Reader is used by its template, by the scene through that template, and by the object
  // "Second", yet the lamp appears once, under the template. The third entry stops after
  // "[Resources] " because the loader's own message follows there.
  const std::vector<std::string> expected = {  // the start of each line
      "phonerun: missing Scenes/Intro.json (the scene it opens)",
      "Resources/Reader.json: missing Resources/Books/Missing.txt (the book it reads)",
      "Resources/Reader.json: Resources/Lamp does not load as GameObject (the lamp it reads by): [Resources] ",
      "Resources/Shelves/Top.shelf: missing Resources/Shelves/Top.txt (the list of books it stands for)",
  };
  ASSERT_EQ(r.problems.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(r.problems[i].substr(0, expected[i].size()), expected[i]);
}

}  // namespace
