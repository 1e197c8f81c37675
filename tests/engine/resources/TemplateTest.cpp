/*
 * Writes small JSON files into a temporary assets folder and loads them as templates, scenes and
 * project settings through the public loading calls. The fixture points Resources at that folder
 * and empties its cache around each test, so a test writes its files first and loads them
 * afterwards. The component Holder carries one field for each kind of value and reference, and the
 * tests read it back to see what was parsed, cloned, overridden or refused. Failures are judged by
 * the returned null or false together with the captured log. The last test needs no files and
 * sends plain records through JSON and back.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "EngineFixture.h"
#include "engine/resources/JsonUtility.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

enum class Mode { Calm, Wild };

// Serves both as a list element inside Holder and as a record of its own. JsonRecords fills it
// with braces in member order, as in {"x", 3, {}}, so reordering the members or adding a
// constructor breaks that test.
struct Entry {
  std::string id;
  int weight = 1;
  Ref<GameObject> prefab;
  static void DeclareFields(FieldBuilder<Entry>& f) {
    f.Field("id", &Entry::id).Field("weight", &Entry::weight).Field("prefab", &Entry::prefab);
  }
};

}  // namespace

template <>
struct engine::EnumNames<Mode> {
  // Same order as the enumerators, since the position is the value: "Wild" must come out as
  // Mode::Wild.
  static constexpr const char* names[] = {"Calm", "Wild"};
};

namespace {

// References come in two written forms. Text starting with # is a path inside the same file, with
// "#" alone meaning its root; other text, such as "Fx/Spark", is a resource path to another
// template. Cloning treats the two differently.
class Holder : public MonoBehaviour {
  PR_OBJECT(Holder, MonoBehaviour)
  int count = 0;
  float speed = 0;
  Color tint;
  Vector3 offset{0, 0, 0};
  Mode mode = Mode::Calm;
  Ref<GameObject> target;
  // The file names an object, but the reference ends up at the Holder on it, because the field's
  // type is a component.
  Ref<Holder> peer;
  Ref<GameObject> prefab;
  std::vector<Ref<GameObject>> items;
  std::vector<Entry> entries;
  // These strings are the only keys a file may use for the component's fields; the misspelt
  // "cuont" further down is refused because it isn't among them.
  static void DeclareFields(FieldBuilder<Holder>& f) {
    f.Field("count", &Holder::count)
        .Field("speed", &Holder::speed)
        .Field("tint", &Holder::tint)
        .Field("offset", &Holder::offset)
        .Field("mode", &Holder::mode)
        .Field("target", &Holder::target)
        .Field("peer", &Holder::peer)
        .Field("prefab", &Holder::prefab)
        .Field("items", &Holder::items)
        .Field("entries", &Holder::entries);
  }
};
PR_REGISTER(Holder)

class Templates : public phonerun_test::EngineTest {
 protected:
  // The cache is emptied after the root changes, so that a path loaded under an earlier root can't
  // be answered from memory. Nothing may be loaded before this has run.
  void SetUp() override {
    EngineTest::SetUp();
    char tmpl[] = "/tmp/phonerun-res-XXXXXX";
    root = mkdtemp(tmpl);
    fs::create_directories(root + "/Resources");
    Resources::SetAssetsRoot(root);
    Resources::UnloadAll();
  }
  // Undoes SetUp with the base class last: cached assets go first, then the root is reset, and
  // only then is the folder it pointed to deleted.
  void TearDown() override {
    Resources::UnloadAll();
    Resources::SetAssetsRoot("");
    fs::remove_all(root);
    EngineTest::TearDown();
  }
  // The path is relative to the assets root, not to Resources, so scenes, settings and files
  // outside Resources can be written too. The stream is a temporary and closes at the end of its
  // statement, so the text is on disk before the next call.
  void Write(const std::string& rel, const std::string& text) {
    const fs::path p = fs::path(root) / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  std::string root;
};

TEST_F(Templates, CloneRemapsInsideReferencesAndKeepsOutsideOnes) {
  Write("Resources/Fx/Spark.json", R"({ "components": [ { "type": "Holder", "count": 7 } ] })");
  Write("Resources/Gate.json", R"({
    "name": "Gate", "position": [0, 1, 2], "rotation": [0, 90, 0],
    "components": [ { "type": "Holder", "count": 3, "speed": 1.5, "tint": "#FF800080", "offset": [1, 2, 3],
                      "mode": "Wild", "target": "#Left/Tip", "peer": "#Right", "prefab": "Fx/Spark",
                      "items": ["#Left", "#Right", null],
                      "entries": [ { "id": "a", "weight": 2, "prefab": "Fx/Spark" }, { "id": "b" } ] } ],
    "children": [
      { "name": "Left", "position": [-1, 0, 0], "children": [ { "name": "Tip" } ] },
      { "name": "Right", "components": [ { "type": "Holder", "peer": "#" } ] }
    ] })");
  GameObject* tmpl = Resources::Load<GameObject>("Gate");
  ASSERT_NE(tmpl, nullptr) << (log.entries().empty() ? "" : log.entries().back().message);
  EXPECT_FALSE(tmpl->isLive());
  auto* h = tmpl->GetComponent<Holder>();
  EXPECT_EQ(h->count, 3);
  // The colour text is in the order red, green, blue, alpha: in #FF800080 the second byte is 0x80,
  // or 128 of 255.
  EXPECT_FLOAT_EQ(h->tint.g, 128 / 255.0f);
  EXPECT_EQ(h->mode, Mode::Wild);
  ASSERT_EQ(h->entries.size(), 2u);
  // The second entry gives no weight, so it keeps the default from Entry.
  EXPECT_EQ(h->entries[1].weight, 1);

  // Loading the path again gives the very object the template refers to, so the clone's references
  // can be compared by pointer.
  GameObject* spark = Resources::Load<GameObject>("Fx/Spark");
  GameObject* clone = Instantiate(tmpl);
  ASSERT_NE(clone, nullptr);
  EXPECT_TRUE(clone->isLive());
  auto* ch = clone->GetComponent<Holder>();
  Transform* left = clone->transform()->Find("Left");
  EXPECT_EQ(ch->target.get(), left->Find("Tip")->gameObject());
  EXPECT_EQ(ch->peer.get(), clone->transform()->Find("Right")->gameObject()->GetComponent<Holder>());
  EXPECT_EQ(ch->peer->peer.get(), ch) << "a child pointing at the root points at the clone's root";
  EXPECT_EQ(ch->prefab.get(), spark) << "references to other templates are kept";
  EXPECT_EQ(ch->entries[0].prefab.get(), spark);
  ASSERT_EQ(ch->items.size(), 3u);
  EXPECT_EQ(ch->items[0].get(), left->gameObject());
  // A null in the file keeps its place in the list as an empty reference; it isn't dropped, hence
  // the size of three.
  EXPECT_FALSE(ch->items[2]);
  // A turn of 90 degrees about y takes forward from +z to +x, which shows that the clone keeps the
  // template's rotation.
  EXPECT_NEAR(clone->transform()->forward().x, 1.0f, 1e-5f);
  EXPECT_EQ(tmpl->GetComponent<Holder>()->target.get(), tmpl->transform()->Find("Left/Tip")->gameObject())
      << "the template itself is untouched";
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// An override is matched to the part's component by type and changes only the fields it names: P1
// gets count 9 but keeps speed 2 from Part. The second child overrides nothing and shows that P1's
// changes didn't leak into the shared part.
TEST_F(Templates, NestedTemplateTakesOverrides) {
  Write("Resources/Part.json", R"({ "name": "Part", "components": [ { "type": "Holder", "count": 1, "speed": 2 } ] })");
  Write("Resources/Whole.json", R"({ "children": [
      { "template": "Part", "name": "P1", "position": [0, 0, 5], "components": [ { "type": "Holder", "count": 9 } ] },
      { "template": "Part" } ] })");
  GameObject* whole = Resources::Load<GameObject>("Whole");
  ASSERT_NE(whole, nullptr);
  auto* p1 = whole->transform()->Find("P1")->gameObject();
  EXPECT_EQ(p1->GetComponent<Holder>()->count, 9);
  EXPECT_FLOAT_EQ(p1->GetComponent<Holder>()->speed, 2.0f);
  EXPECT_FLOAT_EQ(p1->transform()->localPosition().z, 5.0f);
  EXPECT_EQ(whole->transform()->GetChild(1)->gameObject()->GetComponent<Holder>()->count, 1);
  EXPECT_EQ(whole->transform()->GetChild(1)->gameObject()->name, "Part");
}

TEST_F(Templates, BrokenFilesGiveNoneAndOneLineNamingFileAndPointer) {
  struct Case {
    const char* what;
    const char* text;
    const char* pointer;  // expected in the log line
  };
  const Case cases[] = {
      {"bad json", R"({ "components": [ )", "bad JSON"},
      {"unknown component", R"({ "components": [ { "type": "NoSuchThing" } ] })", "/components/0/type"},
      {"wrong field type", R"({ "components": [ { "type": "Holder", "count": "three" } ] })", "/components/0/count"},
      {"unknown field", R"({ "components": [ { "type": "Holder", "cuont": 3 } ] })", "/components/0/cuont"},
      {"dangling inside", R"({ "components": [ { "type": "Holder", "target": "#Nope" } ] })", "/components/0/target"},
      {"dangling resource", R"({ "components": [ { "type": "Holder", "prefab": "Missing/Thing" } ] })",
       "/components/0/prefab"},
      {"bad list element", R"({ "components": [ { "type": "Holder", "entries": [ { "id": 4 } ] } ] })",
       "/components/0/entries/0/id"},
      {"bad child", R"({ "children": [ { "name": "x", "layer": "NoLayer" } ] })", "/children/0/layer"},
      {"unknown enum", R"({ "components": [ { "type": "Holder", "mode": "Furious" } ] })", "/components/0/mode"},
  };
  int i = 0;
  for (const auto& c : cases) {
    // Each case needs a name of its own. A failed load is not reported twice, so a reused name
    // would give no error line for the second case.
    const std::string name = "Broken" + std::to_string(i++);
    Write("Resources/" + name + ".json", c.text);
    log.Clear();
    EXPECT_EQ(Resources::Load<GameObject>(name), nullptr) << c.what;
    // Fatal on purpose: the next line takes the last entry, which needs a log that isn't empty.
    ASSERT_EQ(log.Count(LogLevel::Error), 1u) << c.what;
    const std::string& line = log.entries().back().message;
    EXPECT_NE(line.find(name + ".json"), std::string::npos) << c.what << ": " << line;
    EXPECT_NE(line.find(c.pointer), std::string::npos) << c.what << ": " << line;
    // Asking again neither crashes nor logs again.
    EXPECT_EQ(Resources::Load<GameObject>(name), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << c.what;
  }
}

// Map1 is written before Map0, so the order of creation can't pass for sorting. Notes.json loads
// as a template but has no Holder, and must be left out.
TEST_F(Templates, LoadAllFindsEveryTemplateWithTheComponentSortedByPath) {
  Write("Resources/Maps/Map1.json", R"({ "components": [ { "type": "Holder", "count": 1 } ] })");
  Write("Resources/Maps/Map0.json", R"({ "components": [ { "type": "Holder", "count": 0 } ] })");
  Write("Resources/Maps/Notes.json", R"({ "name": "no holder here" })");
  Write("Resources/Maps/readme.txt", "not a template");
  const auto all = Resources::LoadAll<Holder>("Maps");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->count, 0);
  // The file gives no name, so the object takes that of its file, without folder or extension.
  EXPECT_EQ(all[0]->gameObject()->name, "Map0");
  EXPECT_EQ(Resources::Load<TextAsset>("Maps/readme")->text, "not a template");
}

TEST_F(Templates, PathsOutsideTheResourcesFolderAreRefused) {
  // Sits one level above Resources, where "../secret" would lead if paths were simply joined. A
  // null for that path is therefore a refusal, not just an absent file.
  Write("secret.json", R"({ "name": "outside" })");
  for (const char* p : {"../secret", "/etc/passwd", "a/../../secret", "a\\b", ""}) {
    EXPECT_EQ(Resources::Load<GameObject>(p), nullptr) << p;
    EXPECT_FALSE(Resources::IsSafePath(p)) << p;
  }
  EXPECT_TRUE(Resources::IsSafePath("Maps/Map0"));
}

// In a scene the path after # starts with the name of a root object. Game refers to Player, which
// comes later in the list, so references can only be resolved once all the roots exist.
TEST_F(Templates, SceneFileBuildsRootsThatReferToEachOther) {
  Write("Scenes/Test.json", R"({ "name": "Test", "objects": [
      { "name": "Game", "components": [ { "type": "Holder", "target": "#Player/Body" } ] },
      { "name": "Player", "children": [ { "name": "Body" } ] } ] })");
  ASSERT_TRUE(SceneManager::LoadScene("Test"));
  GameObject* game = GameObject::Find("Game");
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->GetComponent<Holder>()->target.get(), GameObject::Find("Body"));
  EXPECT_EQ(engine->activeScene().name, "Test");
  EXPECT_FALSE(SceneManager::LoadScene("Absent"));
  EXPECT_NE(GameObject::Find("Game"), nullptr) << "a failed load keeps the old scene";
}

TEST_F(Templates, ProjectSettingsFillLayersTagsAndTheMatrix) {
  Write("ProjectSettings.json", R"({ "tags": ["Player", "Gate"], "layers": { "8": "Ground", "9": "Obstacle" },
      "ignoreCollisions": [["Ground", "Obstacle"]], "gravity": [0, -20, 0], "fixedDeltaTime": 0.02 })");
  ASSERT_TRUE(LoadProjectSettings());
  EXPECT_EQ(LayerMask::NameToLayer("Obstacle"), 9);
  // Layers 8 and 9 give 256 + 512 = 768, one bit for each layer.
  EXPECT_EQ(LayerMask::GetMask({"Ground", "Obstacle"}), (1u << 8) | (1u << 9));
  const auto& ps = ProjectSettings::Get();
  // Each row of the matrix is a mask of the layers that one collides with. The ignored pair clears
  // bit 9 in row 8, while bit 8 stays set, so Ground still meets Ground.
  EXPECT_EQ(ps.collides[8] & (1u << 9), 0u);
  EXPECT_NE(ps.collides[8] & (1u << 8), 0u);
  EXPECT_FLOAT_EQ(ps.gravity.y, -20.0f);
  // The settings are shared by the whole process and the fixture's own TearDown doesn't reset
  // them, so later tests would otherwise inherit these layers and this gravity.
  ProjectSettings::Get() = ProjectSettings();
}

TEST(JsonRecords, RoundTripAndBadTextLeavesTheRecordAlone) {
  std::vector<Entry> v{{"x", 3, {}}, {"y", 4, {}}};
  const std::string text = JsonUtility::ToJson(v);
  std::vector<Entry> back;
  ASSERT_TRUE(JsonUtility::FromJsonOverwrite(text, back));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].id, "y");
  EXPECT_EQ(back[1].weight, 4);
  // Starts after the round trip, so the counts below cover just the two refused texts.
  LogCapture log;
  Entry e{"keep", 9, {}};
  // The id is valid and only the weight is wrong, yet the id must stay "keep": a record is
  // replaced as a whole or not at all.
  EXPECT_FALSE(JsonUtility::FromJsonOverwrite(R"({"id": "z", "weight": "heavy"})", e));
  EXPECT_EQ(e.id, "keep");
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_FALSE(JsonUtility::FromJsonOverwrite("{not json", e));
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

}  // namespace
