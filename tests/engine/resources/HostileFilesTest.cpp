// Broken and hostile authored files, one at a time: each gives none (or the safe
// default), exactly one error line that names the file and the place, and never a
// crash, a silent value or an error line that prints a whole bad value.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/resources/BoundedReader.h"
#include "engine/resources/JsonUtility.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TemplateLoader.h"

using namespace engine;

namespace {

// Two names make 0 and 1 the valid indices, the range the "outside 0..1" cases below expect, so 2
// is the first index past the end.
enum class Shade { Pale, Deep };

}  // namespace

// The specialization has to stand outside the unnamed namespace, since the template belongs to
// engine, and before the first use that would instantiate it. The names follow the order of the
// enumerators: index 1 is "Deep".
template <>
struct engine::EnumNames<Shade> {
  static constexpr const char* names[] = {"Pale", "Deep"};
};

namespace {

// Has the same four fields as Tuned, so the record road through JsonUtility and the component road
// through TemplateLoader meet the same kinds of value.
struct Tuning {
  int count = 1;
  float speed = 2;
  Shade shade = Shade::Pale;
  std::vector<int> steps;
  static void DeclareFields(FieldBuilder<Tuning>& f) {
    f.Field("count", &Tuning::count).Field("speed", &Tuning::speed).Field("shade", &Tuning::shade).Field("steps", &Tuning::steps);
  }
};

// Component() below names this class by the string "Tuned" in its JSON, so a rename has to change
// both.
class Tuned : public MonoBehaviour {
  PR_OBJECT(Tuned, MonoBehaviour)
  int count = 0;
  float speed = 0;
  Shade shade = Shade::Pale;
  std::vector<int> steps;
  static void DeclareFields(FieldBuilder<Tuned>& f) {
    f.Field("count", &Tuned::count).Field("speed", &Tuned::speed).Field("shade", &Tuned::shade).Field("steps", &Tuned::steps);
  }
};
PR_REGISTER(Tuned)

std::string Repeat(std::string_view s, int n) {
  std::string out;
  out.reserve(s.size() * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// `levels` objects each the only child of the one before.
std::string NestedChildren(int levels) {
  // One level opens an object and an array, so the nesting is twice the levels plus the innermost
  // {}: 30 levels nest 61 deep and pass the limit of 64, 40 levels nest 81 deep and do not.
  return Repeat(R"({"children": [)", levels) + "{}" + Repeat("]}", levels);
}

// The fields are pasted in as raw JSON members and must hold at least one, because a comma already
// stands before them. The component is the first in its list, hence the /components/0/ pointers
// below.
std::string Component(const std::string& fields) {
  return R"({"components": [{"type": "Tuned", )" + fields + "}]}";
}

class HostileFiles : public phonerun_test::EngineTest {
 protected:
  // The one error line of a refused file; fails the test when there is not exactly one.
  std::string OnlyError(const std::string& what) {
    // Counts everything since the last log.Clear(), so a loop must clear the log before each case.
    // It is EXPECT because gtest's ASSERT macros cannot return from a function that gives a value.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << what;
    for (const auto& e : log.entries())
      if (e.level == LogLevel::Error) {
        // The longest bad values here run to thousands of characters, so a line that echoed one
        // whole would pass 320 bytes. The failure text is itself cut to 400.
        EXPECT_LT(e.message.size(), 320u) << what << ": the line shows a whole value: " << e.message.substr(0, 400);
        return e.message;
      }
    return {};
  }
};

TEST_F(HostileFiles, JsonTheParserRefusesGivesOneShortLine) {
  // Apart from the cut-off text and the bad token, each text is well-formed, so only a limit can
  // refuse it: 1e400 is beyond a double's range of about 1.8e308, the brackets balance, and the
  // last case is kMaxJsonBytes spaces plus two brackets, two bytes over.
  const struct {
    const char* what;
    std::string text;
    const char* reason;
  } cases[] = {
      {"a number no double holds", R"({"gravity": 1e400})", "out of range"},
      {"a negative one", R"([-1e400])", "out of range"},
      {"a 400-digit integer", "[" + std::string(400, '9') + "]", "out of range"},
      {"100,000 nested arrays", std::string(100000, '[') + std::string(100000, ']'), "nested more than 64"},
      {"10,000 nested children", NestedChildren(10000), "nested more than 64"},
      {"cut short", R"({"name": "Gate", "children": [)", "bad JSON at byte"},
      {"a long bad token", "[" + std::string(5000, 'x') + "]", "bad JSON at byte"},
      {"over the size limit", "[" + std::string(kMaxJsonBytes, ' ') + "]", "over the limit"},
  };
  for (const auto& c : cases) {
    log.Clear();
    Json j;
    // The case's label is passed as the source name, which is why the error line must contain it.
    EXPECT_FALSE(ParseJsonBounded(c.text, j, c.what)) << c.what;
    const std::string line = OnlyError(c.what);
    EXPECT_NE(line.find(c.what), std::string::npos) << line;
    EXPECT_NE(line.find(c.reason), std::string::npos) << c.what << ": " << line;
  }
  // Nesting up to the limit is fine.
  Json j;
  // Exactly 64 open brackets must pass, so the limit is inclusive.
  EXPECT_TRUE(ParseJsonBounded(std::string(64, '[') + std::string(64, ']'), j, "64 deep"));
}

TEST_F(HostileFiles, TemplatesWithBadValuesAreRefusedAtTheirPointer) {
  // Several values get through the parser so that the field's own check has to refuse them: 1e39
  // fits a double but not a float, and the layer's 40 arrays stay under 64 deep. The list is
  // kMaxListElements zeros and one more. The long key is matched by its first letters only, as the
  // line shortens it. The newline in the tag must come out as \x0a, or one message could pass for
  // two log lines.
  const struct {
    const char* what;
    std::string text;
    const char* pointer;
    const char* reason;
  } cases[] = {
      {"enum index past its names", Component(R"("shade": 99)"), "/components/0/shade", "outside 0..1"},
      {"negative enum index", Component(R"("shade": -1)"), "/components/0/shade", "outside 0..1"},
      {"unknown enum name", Component(R"("shade": ")" + std::string(3000, 'Q') + "\""), "/components/0/shade",
       "unknown enum value"},
      {"int past int's range", Component(R"("count": 3000000000)"), "/components/0/count", "out of range"},
      {"huge whole float", Component(R"("count": 1e300)"), "/components/0/count", "expected an integer"},
      {"fractional int", Component(R"("count": 2.5)"), "/components/0/count", "expected an integer"},
      {"float past float's range", Component(R"("speed": 1e39)"), "/components/0/speed", "out of range"},
      {"a list longer than any the game uses",
       Component(R"("steps": [)" + Repeat("0,", static_cast<int>(kMaxListElements)) + "0]"), "/components/0/steps",
       "more than the 65536 allowed"},
      {"layer past 31", R"({"layer": 99})", "/layer", "outside 0..31"},
      {"layer as a deep array", R"({"layer": )" + std::string(40, '[') + std::string(40, ']') + "}", "/layer",
       "unknown layer an array of 1"},
      {"a long unknown key", "{\"" + std::string(5000, 'k') + "\": 1}", "/kkkk", "unknown key"},
      {"a control character in a name", "{\"tag\": \"Evil\\nForged line\"}", "/tag", "Evil\\x0aForged"},
      {"40 levels of children", NestedChildren(40), "", "nested more than 64"},
  };
  for (const auto& c : cases) {
    log.Clear();
    EXPECT_EQ(TemplateLoader::LoadText(c.text, c.what, "T"), nullptr) << c.what;
    const std::string line = OnlyError(c.what);
    EXPECT_NE(line.find(c.what), std::string::npos) << line;
    // The empty pointer of the last case is found in any line, so that case rests on its reason
    // alone.
    EXPECT_NE(line.find(c.pointer), std::string::npos) << c.what << ": " << line;
    EXPECT_NE(line.find(c.reason), std::string::npos) << c.what << ": " << line;
  }
  // The values at the edges of their ranges load.
  log.Clear();
  // Each value is the last one inside its range: the second of two names, the largest 32-bit int,
  // and a speed just short of the lowest float, about -3.403e38.
  auto ok = TemplateLoader::LoadText(Component(R"("shade": 1, "count": 2147483647, "speed": -3.4e38)"), "edges", "T");
  ASSERT_NE(ok, nullptr) << (log.entries().empty() ? "" : log.entries()[0].message);
  auto* t = ok->GetComponent<Tuned>();
  EXPECT_EQ(t->shade, Shade::Deep);
  EXPECT_EQ(t->count, 2147483647);
  auto deep = TemplateLoader::LoadText(NestedChildren(30), "30 deep", "T");
  EXPECT_NE(deep, nullptr) << "30 levels of objects are within the nesting limit";
}

TEST_F(HostileFiles, ScenesAndRecordsGoThroughTheSameChecks) {
  std::vector<std::unique_ptr<GameObject>> roots;
  // A value set beforehand shows that a refused scene leaves the caller's name alone.
  std::string name = "kept";
  EXPECT_FALSE(TemplateLoader::LoadSceneText(R"({"name": 7, "objects": []})", "scene", roots, name));
  EXPECT_NE(OnlyError("scene").find("/name"), std::string::npos);
  EXPECT_EQ(name, "kept");

  const struct {
    const char* what;
    const char* text;
    const char* reason;
  } records[] = {
      {"record enum", R"({"shade": 2})", "outside 0..1"},
      {"record count", R"({"count": 1e400})", "out of range"},
      {"record list", R"({"steps": [1, 2, "three"]})", "/steps/2"},
      {"record type", R"([1, 2])", "expected an object"},
  };
  for (const auto& c : records) {
    log.Clear();
    Tuning value;
    // 42 differs from the default of 1, so both a partial write and a reset to defaults would
    // show. In the list case two good elements come before the bad one.
    value.count = 42;
    EXPECT_FALSE(JsonUtility::FromJsonOverwrite(c.text, value, c.what)) << c.what;
    EXPECT_EQ(value.count, 42) << c.what << ": a refused record is left as it was";
    EXPECT_NE(OnlyError(c.what).find(c.reason), std::string::npos) << c.what;
  }
}

TEST_F(HostileFiles, ProjectSettingsOutOfRangeKeepTheOldSettings) {
  // The refusals come from different depths: 1e400 fails as a number, -1e39 only when narrowed to
  // a float, and the others by shape, key or range.
  const struct {
    const char* what;
    const char* text;
    const char* reason;
  } cases[] = {
      {"huge gravity", R"({"gravity": [0, 1e400, 0]})", "out of range"},
      {"gravity past a float", R"({"gravity": [0, -1e39, 0]})", "/gravity/1"},
      {"layer key with junk", R"({"layers": {"8abc": "Ground"}})", "/layers/8abc"},
      {"layers as an array", R"({"layers": ["Ground"]})", "expected an object"},
      {"unnamed layer pair", R"({"ignoreCollisions": [["", "Default"]]})", "expected a layer name"},
      {"zero fixed step", R"({"fixedDeltaTime": 0})", "outside 0.001 to 1 seconds"},
      {"zero reference screen", R"({"referenceResolution": [0, 0]})", "1 to 16384"},
      {"tag that is a number", R"({"tags": [5]})", "/tags/0"},
      {"not an object", R"("ProjectSettings")", "expected an object"},
  };
  for (const auto& c : cases) {
    log.Clear();
    ProjectSettings out;
    // 0.5 is a legal step that no case contains, so any write to the output, even of the zero
    // step, is noticed.
    out.fixedDeltaTime = 0.5f;
    EXPECT_FALSE(ReadProjectSettings(c.text, c.what, out)) << c.what;
    EXPECT_EQ(out.fixedDeltaTime, 0.5f) << c.what;
    EXPECT_NE(OnlyError(c.what).find(c.reason), std::string::npos) << c.what << ": " << log.entries()[0].message;
  }
  ProjectSettings out;
  // Layer keys are strings holding the index: "8" fills layers[8], while "8abc" above is refused
  // instead of being read as 8.
  EXPECT_TRUE(ReadProjectSettings(R"({"layers": {"8": "Ground"}, "fixedDeltaTime": 0.01})", "good", out));
  EXPECT_EQ(out.layers[8], "Ground");
  EXPECT_FLOAT_EQ(out.fixedDeltaTime, 0.01f);
}

TEST_F(HostileFiles, CountsFromFilesAreBoundedWithOneLine) {
  EXPECT_EQ(BoundCount(5, 1, 10, "[Test] maps"), 5);
  // Must come before the calls below, which do log: a count within its bounds is returned
  // silently.
  EXPECT_TRUE(log.entries().empty());
  // A count outside its bounds becomes the nearer bound, so 1000000000 gives 10 and -3 gives 1,
  // with one line for each.
  EXPECT_EQ(BoundCount(1000000000, 1, 10, "[Test] maps"), 10);
  EXPECT_EQ(BoundCount(-3, 1, 10, "[Test] maps"), 1);
  EXPECT_EQ(log.CountContaining("[Test] maps is 1000000000: using 10"), 1u);
  EXPECT_EQ(log.CountContaining("[Test] maps is -3: using 1"), 1u);
}

TEST_F(HostileFiles, FilesAreReadWholeOnlyWhenTheyAreSmallRegularFiles) {
  // mkdtemp writes the unique name over the X's, so this has to be a writable array and not a
  // pointer to a literal.
  char dirTemplate[] = "/tmp/phonerun-bounded-XXXXXX";
  const std::string dir = mkdtemp(dirTemplate);
  const std::string small = dir + "/small.json", large = dir + "/large.json", pipe = dir + "/pipe.json";
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // it is read.
  std::ofstream(small) << "[1]";
  std::ofstream(large) << std::string(2000, ' ');
  // A plain blocking open of a pipe with no writer waits forever, so a reader that did not refuse
  // it would hang this test instead of failing it.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const struct {
    std::string path;
    const char* why;  // empty: read
  } cases[] = {
      {small, ""},
      {large, "the file is 2000 bytes, over the limit of 1000"},
      {pipe, "not a regular file"},
      {dir, "not a regular file"},
      {dir + "/missing.json", "cannot open the file"},
  };
  for (const auto& c : cases) {
    // The old text shows that a refused read empties the output instead of leaving earlier content
    // to be taken for the file's.
    std::string text = "old", why;
    const bool read = ReadFileBounded(c.path, text, 1000, &why);
    EXPECT_EQ(read, std::string(c.why).empty()) << c.path;
    // Compares the text after a read and the reason after a refusal, so one table serves both
    // outcomes.
    EXPECT_EQ(read ? text : why, read ? "[1]" : c.why) << c.path;
    if (!read) {
      EXPECT_TRUE(text.empty()) << c.path;
    }
  }
  std::filesystem::remove_all(dir);
}

TEST_F(HostileFiles, ShownValuesAreShortAndPointersEscaped) {
  // Parsed directly because 1000 levels would not pass the bounded reader. Only the outermost
  // array is described, and it has one element.
  EXPECT_EQ(ShowValue(Json::parse(std::string(1000, '[') + std::string(1000, ']'))), "an array of 1");
  EXPECT_EQ(ShowValue(Json::parse(R"({"a": 1, "b": 2})")), "an object of 2 members");
  EXPECT_EQ(ShowText(std::string(100, 'a')), std::string(kShownChars, 'a') + "...");
  const JsonPath root;
  const JsonPath key(root, "a/b~c");
  const JsonPath index(key, 3);
  // JSON Pointer escaping: "~" becomes "~0" and "/" becomes "~1", so the key a/b~c stays a single
  // step of the path.
  EXPECT_EQ(index.ToString(), "/a~1b~0c/3");
  EXPECT_EQ(root.ToString(), "/");
  // A path can also start from pointer text, whose slashes are separators and stay unescaped,
  // unlike those in a key.
  const JsonPath inside("/objects/2");
  EXPECT_EQ(JsonPath(inside, "name").ToString(), "/objects/2/name");
}

}  // namespace
