/*
 * Feeds JSON text to ReadTextTable and checks four things for each input: the return value, the
 * resulting table, the number of errors and warnings, and the wording of the log. Most inputs are
 * rows of TableCase, which a single parameterised body runs with a fresh LogCapture and output
 * table. The entry limit has its own test, because it passes a TextTableLimits and reuses one
 * output table over two calls.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/resources/TextTable.h"

using namespace engine;

namespace {

// The brackets sit inside an object, so the text is one level deeper than depth: Nested(20) has 21
// levels and stays below the bound of 32, Nested(200) goes far past it.
std::string Nested(int depth) { return "{\"a\": " + std::string(depth, '[') + std::string(depth, ']') + "}"; }

struct TableCase {
  const char* what;
  std::string text;
  bool ok;
  TextTable want;
  // Exact counts, so a second line for the same fault fails the row too.
  size_t errors, warnings;
  // Null skips only the search for this fragment; the counts and the table name are still checked.
  const char* logSays;
};
// Names the case in test listings instead of dumping its bytes.
void PrintTo(const TableCase& c, std::ostream* os) { *os << c.what; }

class TextTables : public ::testing::TestWithParam<TableCase> {};

TEST_P(TextTables, ReadOrRefusedWithOneLine) {
  const TableCase& c = GetParam();
  LogCapture log;
  // Starts non-empty so that a refusal, or a good read of "{}", must also drop what the caller had
  // before.
  TextTable out{{"stale", "from an earlier read"}};
  EXPECT_EQ(ReadTextTable(c.text, out, "I18n/XX"), c.ok);
  EXPECT_EQ(out, c.want);
  EXPECT_EQ(log.Count(LogLevel::Error), c.errors);
  EXPECT_EQ(log.Count(LogLevel::Warning), c.warnings);
  if (c.logSays) {
    EXPECT_TRUE(log.Contains(c.logSays)) << (log.entries().empty() ? "" : log.entries()[0].message);
  }
  if (!log.entries().empty()) {
    EXPECT_TRUE(log.Contains("I18n/XX")) << "the line names the table";
  }
}

// Inside the raw literals \t stays two characters for the JSON reader to decode, while the
// expected value holds a real tab. The UTF-8 row needs an ordinary literal to get real bytes: \xC3
// calls for a continuation byte, and \x28 is not one.
INSTANTIATE_TEST_SUITE_P(
    Tables, TextTables,
    ::testing::Values(
        TableCase{"texts in any script", R"({"Play": "Jouer", "Lvl": "Ур.", "Ad": "広告", "Tab": "a\tb"})", true,
                  {{"Play", "Jouer"}, {"Lvl", "Ур."}, {"Ad", "広告"}, {"Tab", "a\tb"}}, 0, 0, nullptr},
        TableCase{"empty", "{}", true, {}, 0, 0, nullptr},
        TableCase{"a later duplicate wins", R"({"a": "1", "a": "2"})", true, {{"a", "2"}}, 0, 0, nullptr},
        TableCase{"values that are not texts are skipped", R"({"a": 1, "b": "B", "c": null, "d": {"x": "y"}, "e": [1]})",
                  true, {{"b", "B"}}, 0, 1, "4 member(s) skipped, first \"a\""},
        TableCase{"a text over the length limit is skipped", "{\"long\": \"" + std::string(5000, 'x') + "\", \"ok\": \"y\"}",
                  true, {{"ok", "y"}}, 0, 1, "first \"long\""},
        TableCase{"broken JSON", R"({"a": "b",)", false, {}, 1, 0, "bad JSON at byte"},
        TableCase{"trailing bytes", R"({"a": "b"} {})", false, {}, 1, 0, "bad JSON"},
        TableCase{"not an object", R"(["a", "b"])", false, {}, 1, 0, "expected an object"},
        TableCase{"a bare text", R"("a")", false, {}, 1, 0, "expected an object"},
        TableCase{"no bytes at all", "", false, {}, 1, 0, "bad JSON"},
        TableCase{"invalid UTF-8 in a text", "{\"a\": \"\xC3\x28\"}", false, {}, 1, 0, "bad JSON"},
        TableCase{"nested deeper than the bound", Nested(200), false, {}, 1, 0, "nested deeper than 32"},
        TableCase{"nesting within the bound is only skipped", Nested(20), true, {}, 0, 1, nullptr},
        TableCase{"over the size limit", "{\"a\": \"" + std::string(1u << 20, 'x') + "\"}", false, {}, 1, 0,
                  "over the limit"}),
    [](const auto& info) {
      // GoogleTest wants unique names without spaces or punctuation, so "broken JSON" becomes
      // "broken_JSON". Two descriptions that differ only in punctuation would clash.
      std::string n = info.param.what;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(TextTableLimits, TooManyEntriesRefuseTheTable) {
  TextTableLimits limits;
  limits.maxEntries = 3;
  LogCapture log;
  TextTable out;
  EXPECT_TRUE(ReadTextTable(R"({"a": "1", "b": "2", "a": "3", "c": "4"})", out, "t", limits)) << "a repeat adds nothing";
  // The table still holds three entries from the call above, so the emptiness check below proves
  // that a refusal clears it.
  EXPECT_FALSE(ReadTextTable(R"({"a": "1", "b": "2", "c": "3", "d": "4"})", out, "t", limits));
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(log.Contains("more than 3 entries"));
}

}  // namespace
