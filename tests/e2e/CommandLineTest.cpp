// What a user sees at the command line: a value the programs cannot use is refused
// with the flag's line and the usage line, and exit status 2.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "RunProgram.h"

namespace {

using phonerun_test::RunProgram;

TEST(CommandLine, BadValuesAreRefusedWithTheUsageLineAndStatusTwo) {
  struct Case {
    const char* program;
    std::vector<std::string> args;
    const char* says;  // part of the refusal line
  };
  const std::vector<std::string> shot = {"screenshot", "--scene", "Game", "--out", "/nonexistent/x.png"};
  auto screenshot = [&](std::vector<std::string> more) {
    std::vector<std::string> a = shot;
    a.insert(a.end(), more.begin(), more.end());
    return a;
  };
  const Case cases[] = {
      {"phonerun", {"--headless", "--frames", ""}, "bad --frames ''"},
      {"phonerun", {"--headless", "--frames", "-5"}, "bad --frames '-5'"},
      {"phonerun", {"--headless", "--frames", "12abc"}, "bad --frames"},
      {"phonerun", {"--headless", "--frames"}, "--frames needs a value"},
      {"phonerun", {"--headless", "--size", "100x100junk"}, "bad --size '100x100junk'"},
      {"phonerun", {"--headless", "--size", "0x100"}, "bad --size"},
      {"phonerun", {"--headless", "--msaa", "abc"}, "bad --msaa 'abc'"},
      {"phonerun", {"--headless", "--msaa", "17"}, "bad --msaa"},
      {"phonerun", {"--headless", "--scene", ""}, "empty value for --scene"},
      {"phonerun", {"--headless", "--wat"}, "unknown option '--wat'"},
      {"phonerun", {"--headless", "--miss-every", "3"}, "--miss-every is for --autopilot"},
      {"phonerun", {"--headless", "--autopilot", "--miss-every", "-1"}, "bad --miss-every '-1'"},
      {"phonerun-tool", screenshot({"--frames", "-5"}), "bad --frames '-5'"},
      {"phonerun-tool", screenshot({"--frames", "0"}), "bad --frames '0'"},
      {"phonerun-tool", screenshot({"--frames", ""}), "bad --frames ''"},
      {"phonerun-tool", screenshot({"--size", "100x100junk"}), "bad --size"},
      {"phonerun-tool", {"screenshot", "--scene", "Game"}, "--out is required"},
      {"phonerun-tool", screenshot({"--autostart", "--level", "0"}), "bad --level '0'"},
      {"phonerun-tool", screenshot({"--autostart", "--at", "-1"}), "bad --at '-1'"},
      {"phonerun-tool", screenshot({"--autostart", "--speed", "fast"}), "bad --speed 'fast'"},
      {"phonerun-tool", screenshot({"--autostart", "--apps", "Fire,,Elec"}), "--apps is a comma list"},
      {"phonerun-tool", screenshot({"--autostart", "--apps", "Fire,"}), "--apps is a comma list"},
      {"phonerun-tool", screenshot({"--autostart", "--tap", "Fire"}), "--tap is APP@FRAME"},
      {"phonerun-tool", screenshot({"--autostart", "--tap", "Fire@0"}), "--tap is APP@FRAME"},
      {"phonerun-tool", screenshot({"--autostart", "--tap", "@30"}), "--tap is APP@FRAME"},
      {"phonerun-tool", screenshot({"--autostart", "--tap", "Fire@30x"}), "--tap is APP@FRAME"},
      {"phonerun-tool", screenshot({"--apps", "Fire"}), "needs --autostart"},
      {"phonerun-tool", screenshot({"--autostart", "--apps", "Fire,Nope"}), "no gate offers the app 'Nope'"},
      {"phonerun-tool", screenshot({"--autostart", "--tap", "../Fire@3"}), "there is no app '../Fire' to tap"},
      {"phonerun-tool", {"validate", "--strict"}, "unknown option '--strict'"},
      {"phonerun-tool", {"shoot"}, "unknown command 'shoot'"},
      {"phonerun-tool", {}, "usage:"},
  };
  for (const Case& c : cases) {
    std::string line = c.program;
    for (const std::string& a : c.args) line += " '" + a + "'";
    SCOPED_TRACE(line);
    const auto r = RunProgram(c.program, c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage: "), std::string::npos) << r.err;
  }
}

TEST(CommandLine, GoodValuesRun) {
  const auto r = RunProgram("phonerun", {"--headless", "--frames", "0", "--size", "100x200", "--msaa", "4"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("phonerun: 0 frames"), std::string::npos) << r.out;
  // The run script of a screenshot: apps through their gates, a tap that finds its button.
  // Named for this process: two suites on one machine never share the picture.
  const std::string out = ::testing::TempDir() + "/phonerun-shot-script-" + std::to_string(::getpid()) + ".png";
  const auto shot = RunProgram("phonerun-tool", {"screenshot", "--scene", "Game", "--autostart", "--level", "2", "--at", "60",
                                                 "--apps", "Fire,Elec", "--tap", "Elec@3", "--frames", "6", "--size",
                                                 "108x234", "--out", out});
  EXPECT_EQ(shot.status, 0) << shot.err;
  EXPECT_EQ((shot.out + shot.err).find("[Shot]"), std::string::npos) << shot.out << shot.err;
  std::remove(out.c_str());
  const auto help = RunProgram("phonerun", {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: phonerun"), std::string::npos);
}

}  // namespace
