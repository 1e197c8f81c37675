// Whether a windowed run has a display, decided from the environment, and whether
// its swaps really wait for the display, decided from measured swap periods.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/DisplayProbe.h"
#include "engine/render/RenderSystem.h"
#include "engine/platform/FramePacer.h"

using namespace engine;

namespace {

// An environment of `vars` and `files`; with `live`, only those addresses answer.
DisplayEnvironment Fake(const std::map<std::string, std::string>& vars, const std::set<std::string>& files = {},
                        const std::optional<std::set<std::string>>& live = std::nullopt) {
  DisplayEnvironment e;
  if (live) e.connects = [live](const std::string& a) { return live->count(a) > 0; };
  e.get = [vars](const char* name) -> const char* {
    auto it = vars.find(name);
    return it == vars.end() ? nullptr : it->second.c_str();
  };
  e.exists = [files](const std::string& p) { return files.count(p) > 0; };
  return e;
}

TEST(DisplayProbeTest, ChoosesTheDisplaySystemThatIsThere) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> vars;
    std::set<std::string> files;
    DisplayKind kind;
    const char* driver;
  };
  const Case cases[] = {
      {"a bare server", {}, {}, DisplayKind::None, ""},
      {"empty variables are unset", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, {}, DisplayKind::None, ""},
      {"a runtime folder without a compositor", {{"XDG_RUNTIME_DIR", "/run/user/1000"}}, {}, DisplayKind::None, ""},
      {"X11", {{"DISPLAY", ":0"}}, {}, DisplayKind::X11, "x11"},
      {"X11 forwarded over ssh", {{"DISPLAY", "localhost:10.0"}}, {}, DisplayKind::X11, "x11"},
      {"Wayland by name", {{"WAYLAND_DISPLAY", "wayland-1"}}, {}, DisplayKind::Wayland, "wayland"},
      {"Wayland on the default socket",
       {{"XDG_RUNTIME_DIR", "/run/user/1000"}},
       {"/run/user/1000/wayland-0"},
       DisplayKind::Wayland,
       "wayland"},
      {"both: SDL's own order", {{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}}, {}, DisplayKind::Both, ""},
      {"the player's driver wins", {{"SDL_VIDEODRIVER", "offscreen"}}, {}, DisplayKind::Requested, ""},
      {"even over a display", {{"SDL_VIDEODRIVER", "kmsdrm"}, {"DISPLAY", ":0"}}, {}, DisplayKind::Requested, ""},
  };
  for (const Case& c : cases) {
    const DisplayChoice d = ChooseDisplay(Fake(c.vars, c.files));
    EXPECT_EQ(d.kind, c.kind) << c.what;
    EXPECT_EQ(d.driver, c.driver) << c.what;
    EXPECT_FALSE(d.reason.empty()) << c.what;
  }
}

TEST(DisplayProbeTest, ADisplayCountsOnlyWhenItsServerAnswers) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> vars;
    std::set<std::string> live;
    DisplayKind kind;
  };
  const Case cases[] = {
      {"a DISPLAY left over from a closed session", {{"DISPLAY", ":99"}}, {}, DisplayKind::None},
      {"Xvfb on its socket", {{"DISPLAY", ":99"}}, {"unix:/tmp/.X11-unix/X99"}, DisplayKind::X11},
      {"Xvfb on its abstract socket only", {{"DISPLAY", ":99.0"}}, {"abstract:/tmp/.X11-unix/X99"}, DisplayKind::X11},
      {"X11 forwarded over ssh", {{"DISPLAY", "localhost:10.0"}}, {"tcp:localhost:6010"}, DisplayKind::X11},
      {"forwarding that ended", {{"DISPLAY", "localhost:10.0"}}, {}, DisplayKind::None},
      {"not a display name", {{"DISPLAY", "nonsense"}}, {"unix:/tmp/.X11-unix/X0"}, DisplayKind::None},
      {"a compositor that quit", {{"WAYLAND_DISPLAY", "wayland-1"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}}, {}, DisplayKind::None},
      {"a live compositor",
       {{"WAYLAND_DISPLAY", "wayland-1"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}},
       {"unix:/run/user/1000/wayland-1"},
       DisplayKind::Wayland},
      {"a dead X beside a live compositor",
       {{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "/run/w"}},
       {"unix:/run/w"},
       DisplayKind::Wayland},
  };
  for (const Case& c : cases) {
    const DisplayChoice d = ChooseDisplay(Fake(c.vars, {}, c.live));
    EXPECT_EQ(d.kind, c.kind) << c.what;
    if (c.kind == DisplayKind::None) {
      EXPECT_NE(d.reason.find("answer"), std::string::npos) << c.what << ": " << d.reason;
    }
  }
  // The real connection test, where nothing listens.
  DisplayEnvironment real = DisplayEnvironment::Process();
  EXPECT_FALSE(real.connects("abstract:/phonerun-test/no-such-display"));
  EXPECT_FALSE(real.connects("unix:/nonexistent/X0"));
}

TEST(FramePacerTest, SwapsWaitWhenTheyComeOncePerRefresh) {
  struct Case {
    const char* what;
    std::vector<double> periods;
    double refreshHz;
    bool waits;
  };
  const std::vector<double> fast(60, 0.0025), sixty(60, 1.0 / 60), high(60, 1.0 / 144);
  std::vector<double> fastWithStalls = fast, vsyncWithMisses = sixty;
  for (int i = 0; i < 20; ++i) fastWithStalls[static_cast<size_t>(i * 3)] = 0.05;  // a third of the frames stall
  for (int i = 0; i < 20; ++i) vsyncWithMisses[static_cast<size_t>(i * 3)] = 0.001;
  const Case cases[] = {
      {"an offscreen driver returns at once", fast, 60, false},
      {"real vsync at 60 Hz", sixty, 60, true},
      {"real vsync at 144 Hz", high, 144, true},
      {"144 Hz periods on a display that says 60", high, 60, false},
      {"an unknown rate counts as 60", sixty, 0, true},
      {"stalls do not make a fast driver wait", fastWithStalls, 60, false},
      {"a few early returns do not break real vsync", vsyncWithMisses, 60, true},
      {"nothing measured is no proof", {}, 60, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FramePacer::SwapsWaitForDisplay(c.periods.data(), static_cast<int>(c.periods.size()), c.refreshHz), c.waits)
        << c.what;
}

// Frames of `work` seconds presented through the pacer; returns the waits it asked for.
std::vector<double> Present(FramePacer& p, double& now, int frames, double work, double swapWait = 0) {
  std::vector<double> waits;
  for (int i = 0; i < frames; ++i) {
    now += work + swapWait;
    const double w = p.FramePresented(now);
    waits.push_back(w);
    now += w;
  }
  return waits;
}

TEST(FramePacerTest, PacesTo60OnlyWhenMeasuredSwapsDoNotWait) {
  const int probe = FramePacer::WARMUP_FRAMES + FramePacer::PROBE_FRAMES;
  {  // The driver claims vsync but swaps return at once: measured, then paced.
    FramePacer p;
    double now = 0;
    p.Begin(true, 60, now);
    const std::vector<double> probing = Present(p, now, probe - 1, 0.002);
    for (double w : probing) EXPECT_EQ(w, 0);
    EXPECT_FALSE(p.pacing());
    Present(p, now, 1, 0.002);
    EXPECT_TRUE(p.pacing());
    EXPECT_TRUE(p.TakeStartedPacing());
    EXPECT_FALSE(p.TakeStartedPacing());  // said once
    const double start = now;
    Present(p, now, 600, 0.002);
    EXPECT_NEAR(now - start, 600 * FramePacer::FRAME, 1e-6);
  }
  {  // Real vsync: the swap holds each frame to the refresh; the pacer never waits.
    FramePacer p;
    double now = 0;
    p.Begin(true, 60, now);
    for (double w : Present(p, now, 5 * probe, 0.004, FramePacer::FRAME - 0.004)) EXPECT_EQ(w, 0);
    EXPECT_FALSE(p.pacing());
  }
  {  // No vsync at all: paced from the first frame; a slow frame is made up by the next.
    FramePacer p;
    double now = 0;
    p.Begin(false, 0, now);
    EXPECT_TRUE(p.pacing());
    EXPECT_FALSE(p.TakeStartedPacing());  // nothing was measured: the window said so itself
    Present(p, now, 1, 0.030);
    const std::vector<double> after = Present(p, now, 1, 0.001);
    EXPECT_NEAR(after[0], 2 * FramePacer::FRAME - 0.031, 1e-9);
    // A long stall starts the schedule again instead of racing to catch up.
    now += 1.0;
    const std::vector<double> resumed = Present(p, now, 2, 0.001);
    EXPECT_EQ(resumed[0], 0);
    EXPECT_NEAR(resumed[1], FramePacer::FRAME - 0.001, 1e-9);
  }
  {  // Frames after a gap (the window came back) are measured afresh.
    FramePacer p;
    double now = 0;
    p.Begin(true, 60, now);
    Present(p, now, probe - 5, 0.002);
    p.Remeasure(now);
    Present(p, now, FramePacer::PROBE_FRAMES, 0.002);
    EXPECT_FALSE(p.pacing());
    Present(p, now, 1, 0.002);
    EXPECT_TRUE(p.pacing());
  }
}

// A window on SDL's offscreen driver has nothing to hold its swaps back: its frames
// are fenced, as an image target's are, however the driver was chosen.
TEST(OffscreenWindowTest, FramesOfAWindowThatShowsNothingAreFenced) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  Engine eng;
  Application app(eng);
  bool ran = false, fenced = false;
  app.beforeShutdown = [&] {
    ran = app.stats().frames == 3;
    fenced = RenderSystem::Get().frameFence();
  };
  AppOptions o;
  o.mode = AppMode::Windowed;
  o.width = 90;
  o.height = 160;
  o.frames = 3;
  o.vsync = false;
  const int rc = app.Run(o);
  unsetenv("SDL_VIDEODRIVER");
  if (!ran) GTEST_SKIP() << "no GL window on SDL's offscreen driver here (exit " << rc << ")";
  EXPECT_TRUE(fenced);
}

}  // namespace
