/*
 * Plays run after run in one session, tallying how they end and reading resident memory around the
 * loop. If Begin fails, the result goes back with begun false and just the first reading. A pass
 * brings the game to Home, notes the map waiting there, then lets PlayLevel play it. The closing
 * readings are taken while the session is still alive, so they include the loaded scene.
 */
#include "app/play/Soak.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/core/Core.h"
#include "game/flow/Game.h"
#include "game/foundation/DataManager.h"
#include "game/world/Map.h"
#include "game/world/ResourcesManager.h"

namespace phonerun_play {

int64_t ResidentKb() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long size = 0, resident = 0;
  const int got = std::fscanf(f, "%ld %ld", &size, &resident);
  std::fclose(f);
  if (got != 2) return 0;
  // statm counts pages: with 4096-byte pages the factor is 4, so 2560 resident pages give 10240.
  return static_cast<int64_t>(resident) * (sysconf(_SC_PAGESIZE) / 1024);
}

SoakResult Soak(const SoakOptions& o, const std::function<void(int, const std::string&, const PlayResult&)>& each) {
  SoakResult r;
  r.rssFirstKb = ResidentKb();
  Session session;
  SessionOptions so;
  so.seed = o.seed;
  if (!session.Begin(so)) return r;
  r.begun = true;
  auto* loader = Tovrin::TRBehaviour::resourcesManager().get();
  r.levels = loader ? loader->numberMaps : 0;
  const int warm = o.warmRuns > 0 ? o.warmRuns : std::max(r.levels, 1);
  r.rssStartKb = ResidentKb();
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < o.runs; ++i) {
    // With warmRuns 0 and 12 levels this fires at i = 12, after runs 0 to 11. If runs is not above
    // warm, the reading from before the loop stands.
    if (i == warm) r.rssStartKb = ResidentKb();
    Tovrin::Game* game = Tovrin::TRBehaviour::game().get();
    if (!game) break;
    // Back home as the lose and win menus' buttons take the player: the next level
    // after a win, the same one again after a loss.
    if (game->state() != Tovrin::States::Home) game->SetState(Tovrin::States::Home);
    const std::string map = game->map ? game->map->gameObject()->name : "(none)";
    const PlayResult p = PlayLevel(session, o.maxSeconds, nullptr);
    ++r.runs;
    ++r.maps[map];
    if (p.won) ++r.wins;
    else if (p.end == "lose") ++r.losses;
    else ++r.stuck;
    if (each) each(i, map, p);
  }
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  r.rssEndKb = ResidentKb();
  if (auto data = Tovrin::TRBehaviour::dataManager()) r.lastLevel = data->GetLevel();
  return r;
}

}  // namespace phonerun_play
