// phonerun: the game. Loads the project settings, runs the start-up hooks, loads
// the game scene and runs frames: headless (`--headless --frames N`, for tests and
// simulation) or in a window once the platform's window loop is available.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/ads/DemoAdOverlay.h"
#include "engine/core/Core.h"
#include "engine/core/RuntimeInitialize.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "engine/platform/Application.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/PlayerPrefs.h"
#include "AutoStart.h"
#include "StartScene.h"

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
};

constexpr const char* kUsage =
    "usage: phonerun [--headless | --offscreen [--screenshot F.png]] [--size WxH] [--msaa N] [--no-vsync]\n"
    "                [--frames N] [--scene NAME] [--assets DIR] [--autostart]";

bool Parse(int argc, char** argv, Options& o) {
  engine::CommandLine cl("phonerun", kUsage, argc - 1, argv + 1);
  while (cl.Next()) {
    if (cl.Is("--headless")) o.headless = true;
    else if (cl.Is("--autostart")) o.autostart = true;
    else if (cl.Is("--offscreen")) o.offscreen = true;
    else if (cl.Is("--no-vsync")) o.vsync = false;
    else if (cl.Is("--msaa")) cl.Int(o.msaa, 0, 16);
    else if (cl.Is("--screenshot")) cl.Text(o.screenshot);
    else if (cl.Is("--size")) cl.Size(o.width, o.height, 1, 8192);
    else if (cl.Is("--frames")) cl.Int(o.frames, 0, 100000000);
    else if (cl.Is("--assets")) cl.Text(o.assets);
    else if (cl.Is("--scene")) cl.Text(o.scene);
    else if (cl.Is("--help") || cl.Is("-h")) {
      std::printf("%s\n", kUsage);
      std::exit(0);
    } else cl.Unknown();
  }
  return !cl.failed();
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
  engine::LoadProjectSettings();

  engine::Engine eng;
  engine::RuntimeInitialize::RunBeforeSceneLoad();
  if (!engine::SceneManager::LoadScene(opt.scene)) {
    std::fprintf(stderr, "phonerun: scene '%s' did not load\n", opt.scene.c_str());
    return 1;
  }
  if (opt.autostart) phonerun_app::AutoStart::Add(1.0f);  // a second to see the road first
  if (!opt.headless) {
    // On screen the player closes ads with their close control; headless, they close themselves.
    engine::DemoAdOverlay::Install();
    engine::Application app(eng);
    engine::AppOptions ao;
    ao.mode = opt.offscreen ? engine::AppMode::Offscreen : engine::AppMode::Windowed;
    ao.width = opt.width;
    ao.height = opt.height;
    ao.frames = opt.frames;
    ao.screenshot = opt.screenshot;
    ao.msaa = opt.msaa;
    ao.vsync = opt.vsync;
    const int rc = app.Run(ao);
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
