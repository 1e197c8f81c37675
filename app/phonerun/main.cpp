// phonerun: the game. Loads the project settings, runs the start-up hooks, loads
// the game scene and runs frames: headless (`--headless --frames N`, for tests and
// simulation) or in a window once the platform's window loop is available.
// `--record F` plays from a fresh install of its own (the player's progress is left
// alone) on `--level N` with `--seed S`, and writes every touch to the replay F, for
// `phonerun-tool replay F` to play back to the same end. It never writes over the
// player's save, and over an existing file only with `--force` and only a replay.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "engine/ads/DemoAdOverlay.h"
#include "engine/core/Core.h"
#include "engine/core/RuntimeInitialize.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "engine/platform/Application.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/PlayerPrefs.h"
#include "AutoPilot.h"
#include "AutoStart.h"
#include "StartScene.h"
#include "app/play/Replay.h"
#include "app/play/Session.h"

namespace {

struct Options {
  bool headless = false;
  bool offscreen = false;
  int width = 468;
  int height = 1008;
  std::string screenshot;
  int msaa = 0;
  bool vsync = true;
  int frames = -1;
  std::string assets;
  std::string scene = phonerun_app::START_SCENE;
  bool autostart = false;
  bool autopilot = false;
  int missEvery = 0;
  std::string record;
  bool force = false;
  int level = 1;
  int seed = 1;
  bool levelGiven = false, seedGiven = false;
};

constexpr const char* kUsage =
    "usage: phonerun [--headless | --offscreen [--screenshot F.png]] [--size WxH] [--msaa N] [--no-vsync]\n"
    "                [--frames N] [--scene NAME] [--assets DIR] [--autostart]\n"
    "                [--record F.replay [--force] [--level N] [--seed S]] [--autopilot [--miss-every N]]";

bool Parse(int argc, char** argv, Options& o) {
  engine::CommandLine cl("phonerun", kUsage, argc - 1, argv + 1);
  while (cl.Next()) {
    if (cl.Is("--headless")) o.headless = true;
    else if (cl.Is("--autostart")) o.autostart = true;
    else if (cl.Is("--autopilot")) o.autopilot = true;
    else if (cl.Is("--miss-every")) cl.Int(o.missEvery, 0, 1000000);
    else if (cl.Is("--offscreen")) o.offscreen = true;
    else if (cl.Is("--no-vsync")) o.vsync = false;
    else if (cl.Is("--msaa")) cl.Int(o.msaa, 0, 16);
    else if (cl.Is("--screenshot")) cl.Text(o.screenshot);
    else if (cl.Is("--size")) cl.Size(o.width, o.height, 1, 8192);
    else if (cl.Is("--frames")) cl.Int(o.frames, 0, 100000000);
    else if (cl.Is("--assets")) cl.Text(o.assets);
    else if (cl.Is("--scene")) cl.Text(o.scene);
    else if (cl.Is("--record")) cl.Text(o.record);
    else if (cl.Is("--force")) o.force = true;
    else if (cl.Is("--level")) o.levelGiven = cl.Int(o.level, 1, 1000000);
    else if (cl.Is("--seed")) o.seedGiven = cl.Int(o.seed, 0, 2147483647);
    else if (cl.Is("--help") || cl.Is("-h")) {
      std::printf("%s\n", kUsage);
      std::exit(0);
    } else cl.Unknown();
  }
  if (!cl.failed() && !o.record.empty() && o.scene != phonerun_app::START_SCENE) cl.Fail("--record records the game scene");
  if (!cl.failed() && o.missEvery > 0 && !o.autopilot) cl.Fail("--miss-every is for --autopilot");
  if (!cl.failed() && o.autopilot && !o.record.empty()) cl.Fail("--autopilot plays on the player's store; --record on its own");
  // The game proper plays the stored level with the clock's seed: these would do nothing.
  for (const auto& [given, flag] : {std::pair{o.levelGiven, "--level"}, std::pair{o.seedGiven, "--seed"},
                                    std::pair{o.force, "--force"}})
    if (!cl.failed() && given && o.record.empty()) cl.Fail(std::string(flag) + " is for --record");
  std::string why;
  if (!cl.failed() && !o.record.empty() &&
      !phonerun_play::MayRecordOver(o.record, engine::PlayerPrefs::DefaultPath(), o.force, &why))
    cl.Fail("--record: " + why);
  return !cl.failed();
}

engine::AppOptions AppOptionsOf(const Options& opt) {
  engine::AppOptions ao;
  ao.mode = opt.offscreen ? engine::AppMode::Offscreen : engine::AppMode::Windowed;
  ao.width = opt.width;
  ao.height = opt.height;
  ao.frames = opt.frames;
  ao.screenshot = opt.screenshot;
  ao.msaa = opt.msaa;
  ao.vsync = opt.vsync;
  return ao;
}

// A recorded session: the game on a scratch store, every applied touch kept.
int Record(const Options& opt) {
  phonerun_play::Session session;
  phonerun_play::SessionOptions so;
  so.level = opt.level;
  so.seed = static_cast<uint64_t>(opt.seed);
  so.width = opt.width;
  so.height = opt.height;
  so.start = opt.autostart ? "auto" : "none";
  so.adOverlay = !opt.headless;
  if (!session.Begin(so)) return 1;
  phonerun_play::ReplayRecorder rec(so.seed, so.level);
  rec.Attach();
  int rc = 0;
  phonerun_play::Replay r;
  if (!opt.headless) {
    engine::Application app(session.engine());
    app.beforeShutdown = [&] { r = rec.Finish(); };
    rc = app.Run(AppOptionsOf(opt));
  } else {
    session.engine().StepFrames(opt.frames >= 0 ? opt.frames : 600, 1.0f / 60.0f);
    r = rec.Finish();
  }
  r.start = so.start;
  r.adOverlay = so.adOverlay;
  std::string err;
  if (!phonerun_play::SaveReplay(opt.record, r, &err)) {
    std::fprintf(stderr, "phonerun: %s\n", err.c_str());
    return 1;
  }
  std::printf("phonerun: recorded level %d, %d frames, %zu touches, hash %s: %s\n", r.level, r.frames, r.touches.size(),
              phonerun_play::HashText(r.hash).c_str(), opt.record.c_str());
  return rc;
}

size_t CountObjects(const engine::GameObject* g) {
  size_t n = 1;
  for (const auto& c : g->children()) n += CountObjects(c.get());
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (!Parse(argc, argv, opt)) return engine::CommandLine::kBadUsage;
  if (!opt.assets.empty()) engine::Resources::SetAssetsRoot(opt.assets);
  if (!opt.record.empty()) return Record(opt);
  engine::LoadProjectSettings();

  engine::Engine eng;
  engine::RuntimeInitialize::RunBeforeSceneLoad();
  if (!engine::SceneManager::LoadScene(opt.scene)) {
    std::fprintf(stderr, "phonerun: scene '%s' did not load\n", opt.scene.c_str());
    return 1;
  }
  if (opt.autostart || opt.autopilot) phonerun_app::AutoStart::Add(1.0f);  // a second to see the road first
  if (opt.autopilot) phonerun_app::AutoPilot::Add(opt.missEvery);
  if (!opt.headless) {
    // On screen the player closes ads with their close control; headless, they close themselves.
    engine::DemoAdOverlay::Install();
    engine::Application app(eng);
    const int rc = app.Run(AppOptionsOf(opt));
    std::printf("phonerun: %d frames in %.1f s, %.1f fps\n", app.stats().frames, app.stats().seconds, app.stats().fps());
    return rc;
  }
  const int frames = opt.frames >= 0 ? opt.frames : 600;
  const float dt = 1.0f / 60.0f;
  const auto t0 = std::chrono::steady_clock::now();
  eng.StepFrames(frames, dt);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  size_t objects = 0;
  for (engine::Scene* s : {&eng.activeScene(), &eng.persistentScene()})
    for (const auto& r : s->roots()) objects += CountObjects(r.get());
  eng.Shutdown();
  engine::PlayerPrefs::Save();
  std::printf("phonerun: %d frames, %.2f s game time, %zu objects, %.1f ms wall\n", frames, engine::Time::time(), objects,
              wall * 1000.0);
  return 0;
}
