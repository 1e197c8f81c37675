/*
 * Checks the strict parsing of command-line numbers and sizes, and the argument walk built for
 * options. Tables of texts and expected results drive each test, with refused input listed beside
 * accepted input. The walk is driven as a program would drive it: ask for the next flag, match it,
 * then let the reader fill a variable, which must stay untouched when the value is refused.
 */
#include "engine/platform/CommandLine.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::CommandLine;
using engine::ParseIntStrict;
using engine::ParseSizeStrict;

TEST(CommandLine, NumbersAreTheWholeTextInsideTheirRange) {
  struct Case {
    const char* text;
    int min, max;
    std::optional<int> expected;
  };
  // Leading zeros stay decimal, so 007 is 7. INT_MAX passes, while one more must be refused and
  // not wrap round.
  const Case cases[] = {
      {"0", 0, 10, 0},
      {"10", 0, 10, 10},
      {"007", 0, 10, 7},
      {"-5", -10, 10, -5},
      {"2147483647", 0, INT_MAX, INT_MAX},
      {"", 0, 10, std::nullopt},
      {"abc", 0, 10, std::nullopt},
      {"5abc", 0, 10, std::nullopt},
      {" 5", 0, 10, std::nullopt},
      {"5 ", 0, 10, std::nullopt},
      {"+5", 0, 10, std::nullopt},
      {"-5", 1, 10, std::nullopt},
      {"11", 0, 10, std::nullopt},
      {"1e3", 0, 10000, std::nullopt},
      {"0x10", 0, 100, std::nullopt},
      {"2147483648", 0, INT_MAX, std::nullopt},
      {"99999999999999999999", 0, INT_MAX, std::nullopt},
      {"-", 0, 10, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseIntStrict(c.text, c.min, c.max), c.expected) << "'" << c.text << "'";
  // The literal is split because \03 would be read as one octal escape. The length of 4 keeps the
  // bytes from the NUL on in the view.
  EXPECT_EQ(ParseIntStrict(std::string_view("12\0" "3", 4), 0, 100000), std::nullopt) << "an embedded NUL";
}

TEST(CommandLine, SizesAreTwoWholeSidesInsideTheirBounds) {
  struct Case {
    const char* text;
    int width, height;  // 0: refused
  };
  // Both sides must lie in 1 to 8192, so 8192 passes and 8193 does not. Only a small x separates
  // them.
  const Case cases[] = {
      {"468x1008", 468, 1008}, {"1x1", 1, 1},        {"8192x8192", 8192, 8192}, {"100x100junk", 0, 0},
      {"100x", 0, 0},          {"x100", 0, 0},        {"100", 0, 0},             {"0x100", 0, 0},
      {"100x0", 0, 0},         {"-1x100", 0, 0},      {"8193x10", 0, 0},         {"100X100", 0, 0},
      {"100x100x100", 0, 0},   {" 100x100", 0, 0},    {"100 x100", 0, 0},        {"", 0, 0},
  };
  for (const Case& c : cases) {
    const auto s = ParseSizeStrict(c.text, 1, 8192);
    if (c.width == 0) {
      EXPECT_FALSE(s) << c.text;
    } else {
      // An assertion, because the lines below dereference the optional.
      ASSERT_TRUE(s) << c.text;
      EXPECT_EQ(s->width, c.width) << c.text;
      EXPECT_EQ(s->height, c.height) << c.text;
    }
  }
}

// One walk over the arguments: the first bad value ends it, and what it would have
// set keeps its default.
TEST(CommandLine, TheFirstRefusalEndsTheWalkAndLeavesTheDefault) {
  struct Case {
    std::vector<std::string_view> args;
    bool ok;
    int frames, width, height;
    std::string scene;
  };
  // In the last row 3 is stored before --what is refused, and the size after it is never reached.
  const Case cases[] = {
      {{}, true, 7, 10, 20, "Game"},
      {{"--frames", "3", "--size", "4x5", "--scene", "Road"}, true, 3, 4, 5, "Road"},
      {{"--frames", ""}, false, 7, 10, 20, "Game"},
      {{"--frames"}, false, 7, 10, 20, "Game"},
      {{"--size", "100x100junk", "--frames", "3"}, false, 7, 10, 20, "Game"},
      {{"--scene", ""}, false, 7, 10, 20, "Game"},
      {{"--frames", "3", "--what", "--size", "4x5"}, false, 3, 10, 20, "Game"},
  };
  for (const Case& c : cases) {
    // These defaults differ from the values in the arguments, so an unwanted write shows.
    int frames = 7, w = 10, h = 20;
    std::string scene = "Game";
    CommandLine cl("test", "usage: test", c.args);
    int flags = 0;
    // The results of the readers are not looked at: a refusal is remembered and has to end this
    // loop through Next().
    while (cl.Next()) {
      ++flags;
      if (cl.Is("--frames")) cl.Int(frames, 0, 100);
      else if (cl.Is("--size")) cl.Size(w, h, 1, 8192);
      else if (cl.Is("--scene")) cl.Text(scene);
      else cl.Unknown();
    }
    SCOPED_TRACE(c.args.empty() ? std::string("(none)") : std::string(c.args[0]));
    EXPECT_EQ(!cl.failed(), c.ok);
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    EXPECT_EQ(scene, c.scene);
    // Each turn must use up at least one argument.
    EXPECT_LE(flags, static_cast<int>(c.args.size()));
  }
}

}  // namespace
