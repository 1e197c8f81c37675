/*
 * Sets up a game without a window and plays one level of it from the home menu to a result. Begin
 * opens a throwaway preferences store, builds the engine and loads the start scene; PlayLevel then
 * steps that engine at a fixed 60 frames a second, taps through the menus and lets a pilot or a
 * simulated player drive. The preferences, screen size and random generator are set through static
 * calls, so they are shared by the whole process rather than held by a Session.
 */
#include "app/play/Session.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/phonerun/AutoStart.h"
#include "app/phonerun/StartScene.h"
#include "engine/ads/DemoAdOverlay.h"
#include "app/play/Autopilot.h"
#include "app/play/SimPlayer.h"
#include "engine/core/Core.h"
#include "engine/core/Random.h"
#include "engine/core/RuntimeInitialize.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "engine/resources/TemplateLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/Game.h"
#include "game/foundation/DataManager.h"
#include "game/menus/MenuHome.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/services/ConsentManager.h"
#include "game/services/TRManager.h"

namespace phonerun_play {

Session::Session() = default;

// Shuts the engine down while the preferences are still open, and closes them before their folder
// is deleted. An empty _storeDir means no folder was made, so nothing is removed; the error code
// keeps a failed removal from throwing out of the destructor.
Session::~Session() {
  if (_engine) _engine->Shutdown();
  _engine.reset();
  engine::PlayerPrefs::Close();
  if (!_storeDir.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(_storeDir, ec);
  }
}

bool Session::Begin(const SessionOptions& o) {
  std::error_code ec;
  const std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
  // mkdtemp writes the folder's unique name over the six X's in place, so the pattern has to be a
  // writable string.
  std::string pattern = (ec ? std::string("/tmp") : tmp.string()) + "/phonerun-play-XXXXXX";
  if (char* dir = mkdtemp(pattern.data())) {
    _storeDir = dir;
    engine::PlayerPrefs::Open(_storeDir + "/prefs.sqlite3");
  } else {
    std::fprintf(stderr, "phonerun: no scratch folder for the store; it lives in memory for this run\n");
    engine::PlayerPrefs::Open("/nonexistent/phonerun-play/prefs.sqlite3");
  }
  engine::Screen::SetSize(o.width, o.height);
  engine::Random::InitState(o.seed);
  engine::LoadProjectSettings();
  _engine = std::make_unique<engine::Engine>();
  engine::RuntimeInitialize::RunBeforeSceneLoad();
  if (!engine::SceneManager::LoadScene(phonerun_app::START_SCENE)) {
    std::fprintf(stderr, "phonerun: scene '%s' did not load\n", phonerun_app::START_SCENE);
    return false;
  }
  if (o.start == "auto") phonerun_app::AutoStart::Add(1.0f);
  if (o.adOverlay) engine::DemoAdOverlay::Install();
  // The level a player who has won the ones before it plays next, stored at once
  // (a win at a time would cost one committed write per level).
  if (auto data = Tovrin::TRBehaviour::dataManager())
    if (data->GetLevel() < o.level) engine::PlayerPrefs::SetInt(data->GetKey(Tovrin::DataManager::LEVEL), o.level);
  return true;
}

namespace {

// Averages two opposite corners, so (100, 200) and (300, 260) give (200, 230). On false, `at` is
// left as it was.
bool ScreenCentre(engine::Button* b, engine::Vector2& at) {
  if (!b || !b->gameObject()->activeInHierarchy() || !b->interactable()) return false;
  engine::Canvas::ForceUpdateCanvases();
  engine::Vector3 k[4];
  b->GetComponent<engine::RectTransform>()->GetWorldCorners(k);
  at = engine::Vector2((k[0].x + k[2].x) * 0.5f, (k[0].y + k[2].y) * 0.5f);
  return true;
}

}  // namespace

PlayResult PlayLevel(Session& s, float maxSeconds, ReplayRecorder* record, const PlayerProfile* who, uint64_t seed) {
  PlayResult r;
  engine::Engine& eng = s.engine();
  const float dt = 1.0f / 60.0f;
  if (record) record->Attach();
  auto step = [&] {
    eng.Step(dt);
    ++r.frames;
  };
  SimPlayer sim(who ? *who : *FindPlayer("expert"), seed);
  Autopilot& pilot = sim.pilot();
  auto game = [] { return Tovrin::TRBehaviour::game().get(); };
  // Home: a moment to look at the road, then the play button (an ad may come first).
  const int look = who ? sim.HomeFrames() : 30;
  for (int i = 0; i < look; ++i) step();
  // Taps are tried on every 30th pass, about twice a second of game time, which leaves the menus
  // time to respond; after 600 passes it gives up.
  for (int tries = 0; tries < 600 && game() && game()->state() != Tovrin::States::Playing; ++tries) {
    engine::Vector2 at;
    // A first launch asks the privacy question over home: the pilot agrees, as a player who wants to play.
    const Tovrin::Vantro::TRManager* hub = Tovrin::Vantro::TRManager::instance.get();
    const Tovrin::Vantro::ConsentManager* consent = hub ? hub->consentManager.get() : nullptr;
    if (tries % 30 == 0 && consent && consent->isShown() && ScreenCentre(consent->bAcceptAll.get(), at)) {
      pilot.TapScreen(at);
      step();
      pilot.Lift();
    } else if (tries % 30 == 0 && game()->state() == Tovrin::States::Home && game()->menuHome &&
        ScreenCentre(game()->menuHome->bPlay.get(), at)) {
      pilot.TapScreen(at);
      step();
      pilot.Lift();
    }
    step();
  }
  if (!game() || game()->state() != Tovrin::States::Playing) {
    r.end = "no-start";
    if (record) record->Finish();
    r.hash = GameStateHash();
    return r;
  }
  r.started = true;
  const float start = engine::Time::time();
  while (game() && game()->state() == Tovrin::States::Playing && engine::Time::time() - start < maxSeconds) {
    if (who) sim.Drive();
    else pilot.Drive();
    step();
  }
  r.seconds = engine::Time::time() - start;
  pilot.Lift();
  // State and position are read before the settling frames below, which could change both. A run
  // still playing at the limit matches neither win nor loss and becomes "timeout".
  const Tovrin::States end = game() ? game()->state() : Tovrin::States::None;
  r.won = end == Tovrin::States::Win;
  if (auto p = Tovrin::TRBehaviour::player(); p && p->character) {
    r.endX = p->character->transform()->position().x;
    r.endZ = p->character->transform()->position().z;
  }
  r.end = r.won ? "win" : end == Tovrin::States::Lose ? "lose" : "timeout";
  // These 60 frames count in r.frames but not in r.seconds, which is already fixed.
  for (int i = 0; i < 60; ++i) step();
  const auto& used = who ? sim.appsUsed() : pilot.appsUsed();
  const auto& taps = who ? sim.taps() : pilot.taps();
  for (const std::string& a : used) {
    r.appsUsed.push_back(a);
    r.tapCounts.push_back(taps.at(a));
  }
  if (record) r.hash = record->Finish().hash;
  else r.hash = GameStateHash();
  return r;
}

std::string AppsText(const PlayResult& r) {
  if (r.appsUsed.empty()) return "none";
  std::string out;
  for (size_t i = 0; i < r.appsUsed.size(); ++i) {
    if (i) out += ", ";
    out += r.appsUsed[i] + " x" + std::to_string(r.tapCounts[i]);
  }
  return out;
}

}  // namespace phonerun_play
