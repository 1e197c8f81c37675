// The guard of the steady frame: a level run through, the phone steered by touch
// events through the window's input path and the pan gesture, and not one heap
// allocation in any frame between the opening and the finish. Every app, obstacle
// and effect added to the game keeps this test green. The opening (first updates
// and contacts, the start pad's burst) and the finish (the win and its effects)
// may allocate, and so may the frames of an event and the frame after each (the new
// objects' first update; a broken obstacle's pieces join the physics over its first
// few steps, BREAK_FRAMES): effects and the apps a gate puts on the screen are
// templates instantiated when they go off, by design, and the ad network's own
// work (a banner refreshing, paying, reported to analytics and the store) is the
// platform's. Those frames stay few.
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "app/play/Autopilot.h"
#include "game/flow/Game.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/world/Map.h"
#include "RunFixture.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/VirtualAudioBackend.h"
#include "engine/ads/DemoAdNetwork.h"

using namespace Tovrin;
using phonerun_play::Autopilot;

namespace {

constexpr int OPENING_FRAMES = 60;
constexpr int FINISH_FRAMES = 30;
constexpr int BREAK_FRAMES = 6;

class SteadyFrame : public phonerun_test::RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    // The game's own sound path without a device; the recording backend of the other
    // tests keeps a list of every play.
    engine::AudioSystem::SetBackendFactory([] { return std::make_unique<engine::SilentAudioBackend>(); });
  }

  // How many objects (of any kind) were ever made: every slot of the object table
  // counts each object destroyed in it (its generation went up) and the one living
  // there now, so an object made and destroyed in the same frame still counts.
  static uint64_t ObjectsMade() {
    uint64_t n = 0;
    for (const engine::ObjectTable::Entry& e : engine::ObjectTable::Entries()) n += e.gen - 1u + (e.ptr ? 1u : 0u);
    return n;
  }

  struct Run {
    std::vector<uint64_t> allocs;  // per frame, finger events included
    std::vector<bool> events;      // the frame made objects or ran the ad network's work
    float minX = 0, maxX = 0;
    States end = States::Playing;
  };

  // One run from the start to its end, steered; the driver's thinking is not counted.
  Run RunOnce() {
    Run r;
    r.allocs.reserve(4096);
    r.events.reserve(4096);
    Autopilot pilot;
    pilot.windowEvents = true;
    pilot.tapApps = false;  // a fire ball is an object made on purpose, not a steady frame
    Play();
    r.minX = r.maxX = phone().x;
    uint64_t made = ObjectsMade();
    // The ad network's own scheduled work (a load finishing, a banner refreshing and
    // paying) runs in the SDK's threads on a phone; here it runs in a frame.
    engine::DemoAdNetwork* ads = engine::DemoAdNetwork::Find();
    uint64_t adWork = ads ? ads->timersFired() : 0;
    size_t standing = map()->obstacles.size();
    int breaking = 0;  // frames left of a broken obstacle's pieces joining the physics
    while (state() == States::Playing && r.allocs.size() < 3600) {
      pilot.Plan();
      const uint64_t before = phonerun_bench::AllocationCount();
      pilot.Move();
      Step();
      r.allocs.push_back(phonerun_bench::AllocationCount() - before);
      const uint64_t nowMade = ObjectsMade();
      const uint64_t nowAdWork = ads ? ads->timersFired() : 0;
      // A helper's shot breaks what it hits (a wall into pieces that fly).
      if (map()->obstacles.size() < standing) breaking = BREAK_FRAMES;
      standing = map()->obstacles.size();
      const bool pieces = breaking > 0;
      if (pieces) --breaking;
      r.events.push_back(nowMade != made || nowAdWork != adWork || pieces);
      made = nowMade;
      adWork = nowAdWork;
      r.minX = std::min(r.minX, phone().x);
      r.maxX = std::max(r.maxX, phone().x);
    }
    pilot.Lift();
    r.end = state();
    return r;
  }
};

class SteadyFrameLevel : public SteadyFrame, public ::testing::WithParamInterface<int> {};

TEST_P(SteadyFrameLevel, ASteeredRunAllocatesNothingBetweenItsOpeningAndItsFinish) {
  const int n = GetParam();
  Boot(n);
  Map* level = loader()->GetMapData(n - 1);
  // The first run grows the pools and lists that every later run reuses (free slots,
  // contact caches: a handful of allocations, once).
  ASSERT_EQ(RunOnce().end, States::Win);
  loader()->mapLast = level;  // the same level again, as after a loss
  game()->SetState(States::Home);
  Step();
  const Run r = RunOnce();
  ASSERT_EQ(r.end, States::Win) << "level " << n << ": the run must reach its finish to cover the whole road (lost at z " << phone().z << ", x " << phone().x << ")";
  ASSERT_GT(r.allocs.size(), static_cast<size_t>(OPENING_FRAMES + FINISH_FRAMES + 600));
  EXPECT_GT(r.maxX - r.minX, 2.0f) << "the finger must have steered the phone across the road";
  std::string offenders;
  int count = 0, eventFrames = 0, steady = 0;
  for (size_t f = OPENING_FRAMES; f + FINISH_FRAMES < r.allocs.size(); ++f) {
    if (r.events[f] || r.events[f - 1]) {
      ++eventFrames;
      continue;
    }
    ++steady;
    if (r.allocs[f] != 0 && ++count <= 10) offenders += " frame " + std::to_string(f) + ": " + std::to_string(r.allocs[f]) + ";";
  }
  EXPECT_EQ(count, 0) << "level " << n << ": " << count << " steady frames allocated:" << offenders;
  // Events are the exception: a run that makes objects every few frames is no steady
  // state to excuse.
  EXPECT_LT(eventFrames * 20, steady) << "level " << n << ": " << eventFrames << " frames of events";
}

INSTANTIATE_TEST_SUITE_P(Maps, SteadyFrameLevel, ::testing::Values(2, 3, 4, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21, 22, 23, 24, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 40),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
