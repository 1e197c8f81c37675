// The heaviest moment of the moves and the chat, photo and time apps: on level 5
// (Map4, the busiest authored road) the phone takes the chat, time, shooting-star,
// music, plane and photo apps from their gates, waits at the start line while the chat
// app stocks characters, then a thumb taps them one after another through the event
// system. For the second after the last tap the plane's wings, the rainbow and star
// trails, the speed lines, the photo flash, the glow of every obstacle and a volley of
// chat characters in flight are alive together, with the phone shaking, tinting and
// flying over the road. One iteration is one such moment; the time counted is those
// frames' steps.
//
// Reports the median CPU per frame over the moment's frames, heap allocations per
// steady frame once everything is spawned (target 0: a character launched, a burst or
// an obstacle gone makes objects, and that frame and the next are counted apart as
// event_allocs), how many frames had every effect alive, and the most chat characters
// seen in flight at once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "RunBench.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/apps/BtApp.h"
#include "game/apps/BtDiscord.h"
#include "game/apps/CharaDiscord.h"
#include "game/apps/Gate.h"
#include "game/apps/PhoneMoves.h"
#include "game/player/Cam.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/world/Map.h"

using namespace engine;
using phonerun_bench::GameSession;

namespace {

constexpr int LEVEL = 5;              // Map4
constexpr int THUMB = 8;
constexpr int GROW_FRAMES = 40;       // the buttons grow in
constexpr int STOCK_FRAMES = 400;     // the chat app stocks a handful of characters
constexpr int MOMENT_FRAMES = 58;     // under the photo flash's second, after the last tap
// Tapped in this order, the photo last so that its flash is alive over the whole moment.
const char* const APPS[] = {"Discord", "Time", "ShootingStar", "Music", "Plane", "Photo"};

Tovrin::Character* Phone() { return Tovrin::TRBehaviour::player()->character.get(); }

// The button on the phone that came from gate `app` (the last one made of that kind).
Tovrin::BtApp* ButtonFor(const std::vector<Tovrin::BtApp*>& taken, size_t k) {
  return k < taken.size() ? taken[k] : nullptr;
}

// The thumb of the apps run: down in one frame, up in the next, where the click acts.
class Thumb {
 public:
  void Press(Tovrin::BtApp* b) { engine::UISystem::Get().eventSystem.PointerDown(THUMB, At(b)); }
  // The phone's screen moves under the thumb (the phone leaps, flies and the camera
  // shakes): the thumb lifts where the button is now.
  void Lift(Tovrin::BtApp* b) { engine::UISystem::Get().eventSystem.PointerUp(THUMB, At(b)); }

 private:
  static engine::Vector2 At(Tovrin::BtApp* b) {
    engine::Vector3 c[4];
    b->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
    const engine::Vector3 s = Tovrin::TRBehaviour::cam()->trCamera->WorldToScreenPoint((c[0] + c[2]) * 0.5f);
    return engine::Vector2(s.x, s.y);
  }
};

// One frame of the moment, in a function of its own so that a profiler can count the
// moment's frames alone (callgrind's --toggle-collect='*MomentFrame*').
[[gnu::noinline]] void MomentFrame(engine::Engine& e) { e.Step(GameSession::DT); }

struct Alive {
  bool wings = false, trails = false, speedLines = false, flash = false, glow = false;
  int charas = 0;
  bool All() const { return wings && trails && speedLines && flash && glow && charas >= 2; }
};

class Looker {
 public:
  Looker() {
    _charas.reserve(64);
    _renderers.reserve(256);
  }
  Alive Look(Tovrin::Map* map) {
    Alive a;
    Tovrin::Character* c = Phone();
    engine::Transform* t = c->transform();
    for (int i = 0; i < t->childCount(); ++i) {
      engine::GameObject* g = t->GetChild(i)->gameObject();
      a.wings |= !g->isDestroyed() && g->name.rfind("PlaneWings", 0) == 0;
    }
    a.trails = c->fxRainbowTrails && c->fxRainbowTrails->activeSelf() && c->fxStarsTrails &&
               c->fxStarsTrails->activeSelf();
    const auto& speed = Tovrin::TRBehaviour::player()->fxSpeed;
    a.speedLines = speed && speed->activeSelf();
    a.flash = c->fxPhoto && c->fxPhoto->activeSelf();
    if (engine::Transform* parent = Tovrin::PhoneMoves::MapParent()) {
      _charas.clear();
      parent->gameObject()->GetComponentsInChildren(_charas, false);
      for (Tovrin::CharaDiscord* k : _charas) a.charas += !k->gameObject()->isDestroyed();
    }
    // The glow: some obstacle still on the road wears the emission keyword.
    for (const auto& ref : map->obstacles) {
      engine::GameObject* e = ref.get();
      if (!e || e->isDestroyed() || !e->activeInHierarchy()) continue;
      _renderers.clear();
      e->GetComponentsInChildren(_renderers, false);
      for (engine::Renderer* r : _renderers)
        if (const engine::Material* m = r->sharedMaterial(); m && m->IsKeywordEnabled("_EMISSION")) { a.glow = true; break; }
      if (a.glow) break;
    }
    return a;
  }

 private:
  std::vector<Tovrin::CharaDiscord*> _charas;
  std::vector<engine::Renderer*> _renderers;
};

void BM_HeavyMoment(benchmark::State& state) {
  GameSession s(LEVEL);
  if (!s.ok()) {
    state.SkipWithError("the game scene did not load");
    return;
  }
  Tovrin::Game* game = s.game;
  std::vector<double> frameTimes;
  frameTimes.reserve(4096);
  phonerun_bench::FrameLog log(256);
  uint64_t steadyAllocs = 0, steadyFrames = 0, eventAllocs = 0, eventFrames = 0, allAlive = 0, moments = 0;
  uint64_t missing = 0;
  uint64_t seen[6] = {0, 0, 0, 0, 0, 0};  // frames with wings, trails, speed lines, flash, glow, 2+ characters
  int mostCharas = 0;
  Looker looker;
  auto moment = [&](bool counted) {
    game->SetState(Tovrin::States::Playing);
    s.engine->Step(GameSession::DT);
    Tovrin::Map* map = game->map.get();
    Tovrin::Character* c = Phone();
    // The phone waits at the start line while it takes its apps and the stock fills.
    c->runSpeed = 0;
    std::vector<Tovrin::BtApp*> taken;
    for (const char* app : APPS) {
      engine::GameObject* t = engine::Resources::Load<engine::GameObject>((std::string("Gates/Gate") + app).c_str());
      engine::GameObject* go = t ? engine::Instantiate(t, map->transform()) : nullptr;
      Tovrin::Gate* gate = go ? go->GetComponent<Tovrin::Gate>() : nullptr;
      if (!gate) {
        ++missing;
        taken.push_back(nullptr);
        continue;
      }
      go->transform()->SetPosition(engine::Vector3(0, 0, 500));
      gate->OnTriggerExit(c->col.get());
      s.engine->Step(GameSession::DT);
      engine::Transform* area = Tovrin::TRBehaviour::player()->appPos.get();
      taken.push_back(area->childCount() ? area->GetChild(area->childCount() - 1)->gameObject()->GetComponent<Tovrin::BtApp>()
                                         : nullptr);
    }
    for (int f = 0; f < GROW_FRAMES + STOCK_FRAMES; ++f) s.engine->Step(GameSession::DT);
    c->NormalSpeed();
    Thumb thumb;
    for (size_t k = 0; k < std::size(APPS); ++k) {
      Tovrin::BtApp* b = ButtonFor(taken, k);
      if (!b || b->gameObject()->isDestroyed()) {
        ++missing;
        continue;
      }
      thumb.Press(b);
      s.engine->Step(GameSession::DT);
      thumb.Lift(b);
      s.engine->Step(GameSession::DT);
    }
    log.Clear();
    phonerun_bench::EventWatch watch;
    double seconds = 0;
    for (int f = 0; f < MOMENT_FRAMES && game->state() == Tovrin::States::Playing; ++f) {
      const auto m = phonerun_bench::Measure([&] { MomentFrame(*s.engine); });
      log.Add(m.allocs, watch.Changed());
      seconds += m.seconds;
      if (!counted) continue;
      frameTimes.push_back(m.seconds);
      const Alive a = looker.Look(map);
      allAlive += a.All();
      const bool each[6] = {a.wings, a.trails, a.speedLines, a.flash, a.glow, a.charas >= 2};
      for (int k = 0; k < 6; ++k) seen[k] += each[k];
      mostCharas = std::max(mostCharas, a.charas);
    }
    if (counted) {
      log.Split(0, 0, steadyAllocs, steadyFrames, eventAllocs, eventFrames);
      ++moments;
    }
    s.Again();
    return seconds;
  };
  moment(false);  // the first moment grows the pools and lists that every later one reuses
  for (auto _ : state) state.SetIterationTime(moment(true));
  const double median = phonerun_bench::Median(frameTimes);
  const uint64_t n = std::max<uint64_t>(moments, 1);
  state.counters["median_frame_us"] = median * 1e6;
  state.counters["all_alive_frames"] = phonerun_bench::Ratio(allAlive, n);
  state.counters["moment_frames"] = MOMENT_FRAMES;
  const char* const names[6] = {"wings_frames", "trails_frames", "speed_lines_frames", "flash_frames", "glow_frames",
                                "charas2_frames"};
  for (int k = 0; k < 6; ++k) state.counters[names[k]] = phonerun_bench::Ratio(seen[k], n);
  state.counters["most_charas"] = mostCharas;
  state.counters["allocs"] = phonerun_bench::Ratio(steadyAllocs, steadyFrames);
  state.counters["steady_frames"] = phonerun_bench::Ratio(steadyFrames, n);
  state.counters["event_allocs"] = phonerun_bench::Ratio(eventAllocs, eventFrames);
  state.counters["event_frames"] = phonerun_bench::Ratio(eventFrames, n);
  state.counters["apps_missing"] = static_cast<double>(missing);
}
BENCHMARK(BM_HeavyMoment)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
