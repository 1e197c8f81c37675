// phonerun-tool: developer commands around the game.
//   screenshot --scene S --frames N --out F.png [--size WxH] [--autostart]
//              [--state Playing|Lose|Win] [--open settings|nointernet|skins|skins-next|road|bonus|pause]
//              [--autopilot] [--seed S] [--language XX]
//       builds scene S (a scene built in code, else assets/Scenes/S.json), runs N
//       frames offscreen (no display needed) and writes the last one as a PNG.
//       --autopilot steers the runs and taps their apps as `autoplay` does. The random
//       generator starts from seed S (1 unless told), so a frame is the same on every
//       machine and in every run. --language shows the game in that language (a code
//       with a text table, "DE"), as the settings panel's button would.
//       --state puts the game in that state half way through (a loss or a win
//       ends a run that has just started), to show the menu of that state;
//       --open settings shows the settings panel after the first frame;
//       --open nointernet asks the connectivity overlay (PHONERUN_OFFLINE=1 shows it);
//       --open skins taps the home menu's skins button (skins-next then browses one
//       case on); --open road, with --state Win, taps the win menu's first button;
//       --open bonus taps the home menu's first bonus offer (PHONERUN_ADS_FILL=0
//       shows the no-video word); --open pause, with --state Playing, sends the game
//       to the background and back, so the run waits under its card.
//              [--level N] [--at Z] [--speed S] [--apps A,B,...] [--tap APP@FRAME]...
//       the run script (with --autostart): level N on offer, the phone started Z
//       metres down the road at S metres per second, the apps taken through their
//       gates as the run starts, and a thumb tapping the APP button at FRAME (lifted
//       the frame after, where the button then is), through the event system. Like a run played, --level
//       writes the save: PHONERUN_DATA_DIR points a shot at a scratch one.
//   validate
//       loads every template, scene and asset under assets/, and checks every file
//       the game loads by name (its start scene, level templates, sound effects),
//       listing what is broken or missing with the file that refers to it.
//   autoplay --level N [--seed S] [--record F [--force]] [--levels M] [--words]
//       plays level N headless with the autopilot, as a player would (touches into
//       the input, taps on the buttons), and prints the result, the game time and the
//       apps it tapped; --levels M plays M levels from N on. --record writes the
//       session as a replay. --words says each result as a player would (`make play`
//       with no display). Exit status 1 when a level is not won.
//       --player novice|casual|expert plays as a simulated player instead, its
//       reaction, aim and taps drawn from the seed; --runs K plays each level K times,
//       seeds S to S + K - 1.
//   balance [--levels A-B] [--runs N] [--out DIR] [--workers W]
//       plays each level N times per simulated player in W worker processes and writes
//       DIR/balance.csv and DIR/balance.html (charts drawn by tools/balance/plot.py).
//   display
//       exit status 0 when this machine has a display to open the game's window on,
//       1 (after one line saying why) when it has none; `make play` asks it.
//   replay F
//       plays a replay back headless and prints the hash of the final game state;
//       exit status 1 when it differs from the recorded one.
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

extern char** environ;

#include "ShotScript.h"
#include "TestScenes.h"
#include "app/play/Autopilot.h"
#include "app/play/Replay.h"
#include "app/play/Session.h"
#include "app/play/SimPlayer.h"
#include "Balance.h"
#include "../phonerun/AutoStart.h"
#include "../phonerun/StartScene.h"
#include "engine/ads/DemoAdOverlay.h"
#include "engine/core/Core.h"
#include "engine/core/Random.h"
#include "engine/core/RuntimeInitialize.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "engine/resources/Validate.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/RenderSystem.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/DisplayProbe.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "game/flow/Game.h"
#include "game/foundation/DataManager.h"
#include "game/world/Map.h"
#include "game/apps/BonusApp.h"
#include "game/menus/Menus.h"
#include "game/services/I18nManager.h"
#include "game/services/NoInternetManager.h"
#include "game/services/SettingManager.h"
#include "game/services/TRManager.h"

namespace {

constexpr const char* kUsage =
    "usage: phonerun-tool screenshot --scene S --frames N --out F.png [--size WxH] [--autostart]\n"
    "                                [--state Playing|Lose|Win] [--open settings|nointernet|skins|skins-next|road|bonus|pause]\n"
    "                                [--level N] [--at Z] [--speed S] [--apps A,B,...] [--tap APP@FRAME]...\n"
    "                                [--autopilot] [--seed S] [--language XX]\n"
    "       phonerun-tool validate\n"
    "       phonerun-tool autoplay --level N [--seed S] [--record F.replay [--force]] [--levels M] [--words]\n"
    "                              [--player novice|casual|expert] [--runs K]\n"
    "       phonerun-tool balance [--levels A-B] [--runs N] [--out DIR] [--workers W]\n"
    "       phonerun-tool replay F.replay\n"
    "       phonerun-tool display\n"
    "       phonerun-tool funnel FILE.. [--out DIR]";

int Usage() {
  std::fprintf(stderr, "%s\n", kUsage);
  return engine::CommandLine::kBadUsage;
}

int Screenshot(const std::vector<std::string_view>& args) {
  std::string scene, out, state, open, language;
  int frames = 1, w = 540, h = 1170, seed = 1;
  bool autostart = false, autopilot = false;
  phonerun_tool::ShotPlan plan;
  engine::CommandLine cl("phonerun-tool screenshot", kUsage, args);
  while (cl.Next()) {
    if (cl.Is("--autostart")) autostart = true;
    else if (cl.Is("--autopilot")) autopilot = true;
    else if (cl.Is("--seed")) cl.Int(seed, 0, 2147483647);
    else if (cl.Is("--scene")) cl.Text(scene);
    else if (cl.Is("--language")) cl.Text(language);
    else if (cl.Is("--out")) cl.Text(out);
    else if (cl.Is("--frames")) cl.Int(frames, 1, 100000000);
    else if (cl.Is("--size")) cl.Size(w, h, 1, 8192);
    else if (cl.Is("--state")) {
      if (cl.Text(state) && state != "Playing" && state != "Lose" && state != "Win")
        cl.Fail("--state is Playing, Lose or Win");
    } else if (cl.Is("--open")) {
      if (cl.Text(open) && open != "settings" && open != "nointernet" && open != "skins" && open != "skins-next" &&
          open != "road" && open != "bonus" && open != "pause")
        cl.Fail("--open is settings, nointernet, skins, skins-next, road, bonus or pause");
    } else if (!plan.Read(cl)) cl.Unknown();
  }
  if (!cl.failed() && scene.empty()) cl.Fail("--scene is required");
  if (!cl.failed() && !plan.empty() && !autostart) cl.Fail("the run script (--level, --at, --speed, --apps, --tap) needs --autostart");
  if (!cl.failed() && out.empty()) cl.Fail("--out is required");
  if (cl.failed()) return engine::CommandLine::kBadUsage;

  engine::OffscreenContext ctx;
  if (!ctx.Create()) return 1;
  engine::LoadProjectSettings();
  engine::Engine eng;
  auto& rs = eng.GetService<engine::RenderSystem>();
  if (!rs.AttachDevice(w, h) || !rs.SetOffscreenTarget(w, h, 4)) return 1;
  engine::Random::InitState(static_cast<uint64_t>(seed));
  engine::RuntimeInitialize::RunBeforeSceneLoad();
  if (!language.empty()) {
    // Stepped to as the settings panel's button steps, so the hub's own labels follow.
    auto* hub = Tovrin::Vantro::TRManager::instance.get();
    Tovrin::Vantro::I18nManager* i18n = hub ? hub->i18nManager.get() : nullptr;
    const size_t count = i18n ? i18n->LanguageCount() : 0;
    for (size_t i = 0; i < count && i18n->GetLanguage() != language; ++i) i18n->NextLanguages();
    if (!i18n || i18n->GetLanguage() != language) {
      cl.Fail("--language " + language + " has no text table");
      return engine::CommandLine::kBadUsage;
    }
  }
  if (!phonerun_tool::BuildTestScene(scene) && !engine::SceneManager::LoadScene(scene)) {
    std::fprintf(stderr, "scene %s did not load\n", scene.c_str());
    return 1;
  }
  if (!plan.empty()) {
    plan.Check(cl);
    if (cl.failed()) return engine::CommandLine::kBadUsage;
    phonerun_tool::ShotScript::Add(plan);
  }
  if (autostart) phonerun_app::AutoStart::Add();
  engine::DemoAdOverlay::Install();
  phonerun_play::Autopilot pilot;
  auto run = [&](int n) {
    for (int i = 0; i < n; ++i) {
      auto g = Tovrin::TRBehaviour::game();
      if (autopilot && g && g->state() == Tovrin::States::Playing) pilot.Drive();
      eng.Step(1.0f / 60.0f);
    }
  };
  if (!open.empty()) {
    eng.Step(1.0f / 60.0f);
    --frames;
    auto* hub = Tovrin::Vantro::TRManager::instance.get();
    if (open == "settings" && hub && hub->settingManager) hub->settingManager->Show();
    if (open == "nointernet" && hub && hub->noInternetManager) hub->noInternetManager->CheckInternet();
    if (auto g = Tovrin::TRBehaviour::game(); g && open.starts_with("skins") && g->menuHome && g->menuHome->bSkins) {
      g->menuHome->bSkins->onClick.Invoke();
      eng.Step(1.0f / 60.0f);  // the arrows answer from the menu's first frame on
      --frames;
      if (open == "skins-next" && g->menuSkins && g->menuSkins->bNext) g->menuSkins->bNext->onClick.Invoke();
    }
    if (auto g = Tovrin::TRBehaviour::game(); g && open == "bonus" && g->menuHome && !g->menuHome->bonuses.empty())
      if (auto& b = g->menuHome->bonuses.front(); b && b->bBonus) b->bBonus->onClick.Invoke();
  }
  if (state.empty()) {
    run(std::max(frames, 0));
  } else {
    run(frames / 2);
    if (auto g = Tovrin::TRBehaviour::game()) {
      g->SetState(Tovrin::States::Playing);
      if (state == "Lose") g->Lose();
      else if (state == "Win") g->Win();
      // The road opens from the win menu's first button.
      if (open == "road" && g->menuWin && g->menuWin->bNext) g->menuWin->bNext->onClick.Invoke();
      if (open == "pause") {
        eng.Step(1.0f / 60.0f);
        eng.SetPaused(true);
        eng.SetPaused(false);
      }
    }
    run(std::max(frames - frames / 2, 0));
  }
  std::vector<uint8_t> px;
  int pw = 0, ph = 0;
  if (!rs.ReadPixels(px, pw, ph) || !engine::WritePng(out, px.data(), pw, ph)) return 1;
  std::printf("%s: %dx%d, %d draw calls, %d instances (%s)\n", out.c_str(), pw, ph, rs.stats().drawCalls,
              rs.stats().instances, rs.deviceName().c_str());
  if (auto g = Tovrin::TRBehaviour::game())
    std::printf("  %s, state %s at the last frame, game time %.2f s\n", g->map ? g->map->gameObject()->name.c_str() : "no map",
                Tovrin::ToString(g->state()), engine::Time::time());
  eng.Shutdown();
  rs.DetachDevice();
  return 0;
}

}  // namespace

int Validate(const std::vector<std::string_view>& args) {
  engine::CommandLine cl("phonerun-tool validate", kUsage, args);
  while (cl.Next()) cl.Unknown();
  if (cl.failed()) return engine::CommandLine::kBadUsage;
  engine::Debug::SetConsoleLevel(engine::LogLevel::Warning);
  engine::LoadProjectSettings();
  engine::Engine eng;  // some assets look up engine services while they load
  engine::ValidationOptions options;
  options.scenes = {phonerun_app::START_SCENE};
  options.opener = "phonerun";
  const engine::ValidationReport r = engine::ValidateAssets(options);
  for (const auto& p : r.problems) std::printf("%s\n", p.c_str());
  std::printf("validate: %d checked, %zu broken\n", r.checked, r.problems.size());
  return r.ok() ? 0 : 1;
}

// An app as the player knows it, by what it does on the phone.
std::string AppWords(const std::string& button) {
  static const std::pair<const char*, const char*> kNames[] = {
      {"BtFire", "fire balls"},       {"BtElec", "lightning"},      {"BtPhoto", "the photo flash"},
      {"BtTime", "the time stop"},    {"BtJump", "the jump"},       {"BtPlane", "the plane"},
      {"BtDiscord", "chat characters"}, {"BtWhatsPhone", "the chat"}, {"BtCallPresident", "the president's call"},
      {"BtGPS", "the GPS"},           {"BtLandscape", "the wide road"}, {"BtShape", "the shape change"},
      {"BtMusic", "the music leap"},  {"BtShootingStar", "the shooting star"}, {"BtSnap", "the snap"},
      {"BtSpeed", "the speed boost"}, {"BtWifi", "the wifi hops"},  {"BtSettings", "the settings"}};
  for (const auto& [cls, words] : kNames)
    if (button == cls) return words;
  return button.rfind("Bt", 0) == 0 ? button.substr(2) : button;
}

// "Level 2: won after 16.0 seconds of play, tapping lightning twice and fire balls 4 times."
std::string PlayerLine(int level, const phonerun_play::PlayResult& r) {
  std::string line = "Level " + std::to_string(level) + ": ";
  char secs[32];
  std::snprintf(secs, sizeof secs, "%.1f", r.seconds);
  if (!r.started) return line + "the run did not start.";
  line += r.won ? "won" : r.end == "lose" ? "lost" : "not finished";
  line += std::string(" after ") + secs + " seconds of play, ";
  if (r.appsUsed.empty()) return line + "without an app.";
  line += "tapping ";
  for (size_t i = 0; i < r.appsUsed.size(); ++i) {
    if (i) line += i + 1 == r.appsUsed.size() ? " and " : ", ";
    const int n = r.tapCounts[i];
    line += AppWords(r.appsUsed[i]) + (n == 1 ? " once" : n == 2 ? " twice" : " " + std::to_string(n) + " times");
  }
  return line + ".";
}

int Autoplay(const std::vector<std::string_view>& args) {
  int level = 1, levels = 1, runs = 1;
  long long seed = 1;
  std::string record, playerName;
  bool force = false, words = false;
  engine::CommandLine cl("phonerun-tool autoplay", kUsage, args);
  while (cl.Next()) {
    if (cl.Is("--level")) cl.Int(level, 1, 1000000);
    else if (cl.Is("--levels")) cl.Int(levels, 1, 1000);
    else if (cl.Is("--seed")) {
      int s = 0;
      if (cl.Int(s, 0, 2147483647)) seed = s;
    } else if (cl.Is("--record")) cl.Text(record);
    else if (cl.Is("--force")) force = true;
    else if (cl.Is("--words")) words = true;
    else if (cl.Is("--player")) cl.Text(playerName);
    else if (cl.Is("--runs")) cl.Int(runs, 1, 100000);
    else cl.Unknown();
  }
  const phonerun_play::PlayerProfile* player = nullptr;
  if (!cl.failed() && !playerName.empty() && !(player = phonerun_play::FindPlayer(playerName)))
    cl.Fail("--player: novice, casual or expert, not " + playerName);
  if (!cl.failed() && !record.empty() && runs != 1) cl.Fail("--record records one run");
  if (!cl.failed() && !record.empty() && levels != 1) cl.Fail("--record records one level");
  if (!cl.failed() && force && record.empty()) cl.Fail("--force is for --record");
  std::string why;
  if (!cl.failed() && !record.empty() && !phonerun_play::MayRecordOver(record, engine::PlayerPrefs::DefaultPath(), force, &why))
    cl.Fail("--record: " + why);
  if (cl.failed()) return engine::CommandLine::kBadUsage;
  engine::Debug::SetConsoleLevel(engine::LogLevel::Warning);
  int lost = 0, played = 0;
  for (int n = level; n < level + levels; ++n)
  for (int run = 0; run < runs; ++run) {
    ++played;
    phonerun_play::Session session;
    phonerun_play::SessionOptions o;
    o.level = n;
    o.seed = static_cast<uint64_t>(seed + run);
    if (!session.Begin(o)) return 1;
    phonerun_play::ReplayRecorder rec(o.seed, n);
    const phonerun_play::PlayResult r =
        phonerun_play::PlayLevel(session, 60.0f, record.empty() ? nullptr : &rec, player, o.seed);
    if (words)
      std::printf("%s\n", PlayerLine(n, r).c_str());
    else
      std::printf("level %d: %s in %.2f s, apps %s, hash %s\n", n, r.end.c_str(), r.seconds,
                  phonerun_play::AppsText(r).c_str(), phonerun_play::HashText(r.hash).c_str());
    std::fflush(stdout);
    if (!r.won) {
      ++lost;
      if (r.started && !words) std::printf("  the phone stopped at x %.2f, z %.1f\n", r.endX, r.endZ);
    }
    if (!record.empty()) {
      std::string err;
      if (!phonerun_play::SaveReplay(record, rec.replay(), &err)) {
        std::fprintf(stderr, "phonerun-tool autoplay: %s\n", err.c_str());
        return 1;
      }
      std::printf("recorded %d frames, %zu touches: %s\n", rec.replay().frames, rec.replay().touches.size(),
                  record.c_str());
    }
  }
  if (words)
    std::printf("The autopilot won %d of %d %s.\n", played - lost, played,
                runs > 1 ? "runs" : played == 1 ? "level" : "levels");
  else if (played > 1) std::printf("autoplay: %d of %d %s won\n", played - lost, played, runs > 1 ? "runs" : "levels");
  return lost ? 1 : 0;
}

int Replay(const std::vector<std::string_view>& args) {
  if (args.size() != 1 || args[0].empty() || args[0][0] == '-') {
    std::fprintf(stderr, "phonerun-tool replay: one replay file is required\n");
    return Usage();
  }
  const std::string file(args[0]);
  phonerun_play::Replay rp;
  std::string err;
  if (!phonerun_play::LoadReplay(file, rp, &err)) {
    std::fprintf(stderr, "phonerun-tool replay: %s\n", err.c_str());
    return 1;
  }
  engine::Debug::SetConsoleLevel(engine::LogLevel::Warning);
  phonerun_play::Session session;
  phonerun_play::SessionOptions o;
  o.level = rp.level;
  o.seed = rp.seed;
  o.width = rp.width;
  o.height = rp.height;
  o.start = rp.start;
  o.adOverlay = rp.adOverlay;
  if (!session.Begin(o)) return 1;
  phonerun_play::ReplayPlayer player(rp);
  while (!player.done()) player.Step(session.engine());
  const uint64_t h = phonerun_play::GameStateHash();
  const bool same = h == rp.hash;
  std::printf("replay: level %d, %d frames, %zu touches, hash %s (%s %s)\n", rp.level, rp.frames, rp.touches.size(),
              phonerun_play::HashText(h).c_str(), same ? "equal to the recorded" : "recorded",
              phonerun_play::HashText(rp.hash).c_str());
  return same ? 0 : 1;
}

// The funnel report of analytics events (the collector's file, the game's queued
// batches): tools/funnel/funnel.py draws it with matplotlib. Started with an argument
// vector, no shell, so no file name can become a command.
int Funnel(const std::vector<std::string_view>& args) {
  std::vector<std::string> files;
  std::string out = "funnel";
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--out") {
      if (i + 1 >= args.size() || args[i + 1].empty()) return Usage();
      out = std::string(args[++i]);
    } else if (args[i].starts_with("-")) {
      std::fprintf(stderr, "phonerun-tool funnel: unknown option '%.*s'\n", static_cast<int>(args[i].size()), args[i].data());
      return Usage();
    } else {
      files.emplace_back(args[i]);
    }
  }
  if (files.empty()) return Usage();
  const std::string script = std::string(PHONERUN_ASSETS_DIR) + "/../tools/funnel/funnel.py";
  // Debian's own interpreter, which has Debian's matplotlib, before any other on the PATH.
  const char* python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
  std::vector<std::string> argv = {python, script};
  argv.insert(argv.end(), files.begin(), files.end());
  argv.push_back("--out");
  argv.push_back(out);
  std::vector<char*> raw;
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, python, nullptr, nullptr, raw.data(), environ) != 0) {
    std::fprintf(stderr, "phonerun-tool funnel: cannot start python3\n");
    return 1;
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return 1;
  return WEXITSTATUS(status);
}

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::vector<std::string_view> args(argv + 2, argv + argc);
  const std::string_view cmd = argv[1];
  if (cmd == "screenshot") return Screenshot(args);
  if (cmd == "validate") return Validate(args);
  if (cmd == "autoplay") return Autoplay(args);
  if (cmd == "balance") return phonerun_tool::Balance(args, argv[0]);
  if (cmd == "replay") return Replay(args);
  if (cmd == "funnel") return Funnel(args);
  if (cmd == "display") {
    if (!args.empty()) return Usage();
    const engine::DisplayChoice d = engine::ChooseDisplay(engine::DisplayEnvironment::Process());
    if (d.kind != engine::DisplayKind::None) return 0;
    std::printf("no display here (%s)\n", d.reason.c_str());
    return 1;
  }
  if (cmd == "--help" || cmd == "-h") {
    std::printf("%s\n", kUsage);
    return 0;
  }
  std::fprintf(stderr, "phonerun-tool: unknown command '%.*s'\n", static_cast<int>(cmd.size()), cmd.data());
  return Usage();
}
