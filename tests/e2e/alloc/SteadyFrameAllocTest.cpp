// The guard of the steady frame: a level run through, the phone steered by touch
// events through the window's input path and the pan gesture, and not one heap
// allocation in any frame between the opening and the finish. Every app, obstacle
// and effect added to the game keeps this test green. The opening (first updates
// and contacts, the start pad's burst) and the finish (the win and its effects)
// may allocate, and so may a frame that brings new objects and the one after it
// (their first update): effects and the apps a gate puts on the screen are
// templates instantiated when they go off, by design. Those frames stay few.
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "Autopilot.h"
#include "RunFixture.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/VirtualAudioBackend.h"

using namespace Tovrin;
using phonerun_test::Autopilot;

namespace {

constexpr int OPENING_FRAMES = 60;
constexpr int FINISH_FRAMES = 30;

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
    std::vector<bool> spawned;     // the frame brought new objects
    float minX = 0, maxX = 0;
    States end = States::Playing;
  };

  // One run from the start to its end, steered; the driver's thinking is not counted.
  Run RunOnce() {
    Run r;
    r.allocs.reserve(4096);
    r.spawned.reserve(4096);
    Autopilot pilot;
    pilot.windowEvents = true;
    Play();
    r.minX = r.maxX = phone().x;
    uint64_t made = ObjectsMade();
    while (state() == States::Playing && r.allocs.size() < 3600) {
      pilot.Plan();
      const uint64_t before = phonerun_bench::AllocationCount();
      pilot.Move();
      Step();
      r.allocs.push_back(phonerun_bench::AllocationCount() - before);
      const uint64_t nowMade = ObjectsMade();
      r.spawned.push_back(nowMade != made);
      made = nowMade;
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
  ASSERT_EQ(r.end, States::Win) << "level " << n << ": the run must reach its finish to cover the whole road";
  ASSERT_GT(r.allocs.size(), static_cast<size_t>(OPENING_FRAMES + FINISH_FRAMES + 600));
  EXPECT_GT(r.maxX - r.minX, 2.0f) << "the finger must have steered the phone across the road";
  std::string offenders;
  int count = 0, spawnFrames = 0, steady = 0;
  for (size_t f = OPENING_FRAMES; f + FINISH_FRAMES < r.allocs.size(); ++f) {
    if (r.spawned[f] || r.spawned[f - 1]) {
      ++spawnFrames;
      continue;
    }
    ++steady;
    if (r.allocs[f] != 0 && ++count <= 10) offenders += " frame " + std::to_string(f) + ": " + std::to_string(r.allocs[f]) + ";";
  }
  EXPECT_EQ(count, 0) << "level " << n << ": " << count << " steady frames allocated:" << offenders;
  // Spawning is an event, not the rule: a run that makes objects every few frames is
  // no steady state to excuse.
  EXPECT_LT(spawnFrames * 20, steady) << "level " << n << ": " << spawnFrames << " frames brought new objects";
}

INSTANTIATE_TEST_SUITE_P(Maps, SteadyFrameLevel, ::testing::Values(1, 2, 3, 4, 5),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
