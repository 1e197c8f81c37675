// phonerun: the game. Loads the project settings, runs the start-up hooks, loads
// the game scene and runs frames: headless (`--headless --frames N`, for tests and
// simulation) or in a window once the platform's window loop is available.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/ads/DemoAdOverlay.h"
#include "engine/core/Core.h"
#include "engine/core/RuntimeInitialize.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TemplateLoader.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "AutoStart.h"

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
  std::string scene = "Game";
  bool autostart = false;
};

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "phonerun: %s needs a value\n", what);
        return nullptr;
      }
      return argv[++i];
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--autostart") {
      o.autostart = true;
    } else if (a == "--offscreen") {
      o.offscreen = true;
    } else if (a == "--msaa") {
      const char* v = next("--msaa");
      if (!v) return false;
      o.msaa = std::atoi(v);
      if (o.msaa < 0 || o.msaa > 16) {
        std::fprintf(stderr, "phonerun: bad --msaa '%s' (0 to 16)\n", v);
        return false;
      }
    } else if (a == "--no-vsync") {
      o.vsync = false;
    } else if (a == "--screenshot") {
      const char* v = next("--screenshot");
      if (!v) return false;
      o.screenshot = v;
    } else if (a == "--size") {
      const char* v = next("--size");
      if (!v) return false;
      int w = 0, h = 0;
      char x = 0;
      if (std::sscanf(v, "%d%c%d", &w, &x, &h) != 3 || x != 'x' || w <= 0 || h <= 0 || w > 8192 || h > 8192) {
        std::fprintf(stderr, "phonerun: bad size '%s' (expected WxH)\n", v);
        return false;
      }
      o.width = w;
      o.height = h;
    } else if (a == "--frames") {
      const char* v = next("--frames");
      if (!v) return false;
      char* end = nullptr;
      const long n = std::strtol(v, &end, 10);
      if (!end || *end || n < 0 || n > 100000000) {
        std::fprintf(stderr, "phonerun: bad frame count '%s'\n", v);
        return false;
      }
      o.frames = static_cast<int>(n);
    } else if (a == "--assets") {
      const char* v = next("--assets");
      if (!v) return false;
      o.assets = v;
    } else if (a == "--scene") {
      const char* v = next("--scene");
      if (!v) return false;
      o.scene = v;
    } else if (a == "--help" || a == "-h") {
      std::printf(
          "usage: phonerun [--headless | --offscreen [--screenshot F.png]] [--size WxH] [--msaa N] [--no-vsync]\n"
          "                [--frames N] [--scene NAME] [--assets DIR] [--autostart]\n");
      std::exit(0);
    } else {
      std::fprintf(stderr, "phonerun: unknown option '%s' (try --help)\n", a.c_str());
      return false;
    }
  }
  return true;
}

size_t CountObjects(const engine::GameObject* g) {
  size_t n = 1;
  for (const auto& c : g->children()) n += CountObjects(c.get());
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (!Parse(argc, argv, opt)) return 2;
  if (!opt.assets.empty()) engine::Resources::SetAssetsRoot(opt.assets);
  engine::LoadProjectSettings();

  engine::Engine eng;
  engine::RuntimeInitialize::RunBeforeSceneLoad();
  if (!engine::SceneManager::LoadScene(opt.scene)) {
    std::fprintf(stderr, "phonerun: scene '%s' did not load\n", opt.scene.c_str());
    return 1;
  }
  if (opt.autostart) phonerun_app::AutoStart::Add(1.0f);  // a second to see the road first
  else phonerun_app::AutoStart::AddWinReturn();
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
