/*
 * Checks who holds the shared slots that behaviours reach through TRBehaviour, and what those
 * slots read once their owner is gone. The rules differ: the hub slot keeps the first hub, the
 * data manager slot follows the last one created, and a singleton turns away a second instance
 * while the first lives. The slots are static, so what a test puts in them can outlast its
 * objects. Delayed callbacks, teardown and the screen scale are checked here too.
 */
#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "game/GameFixture.h"
#include "game/foundation/TRSingleton.h"

using namespace Tovrin;
using phonerun_test::GameTest;

namespace {

// The smallest behaviour that can be created at will. Its counter is static so that it can still
// be read after the instances have been destroyed.
class Probe : public TRBehaviour {
  PR_OBJECT(Probe, TRBehaviour)
  static inline int teardowns = 0;

 protected:
  void OnTeardownNotQuitting() override { ++teardowns; }
};
PR_REGISTER(Probe)

class Solo : public TRSingleton<Solo> {
  PR_OBJECT(Solo, TRSingleton<Solo>)
};
PR_REGISTER(Solo)

class Registry : public GameTest {
 protected:
  // The instance is static and would carry over into the next test, as would the screen size
  // changed by the scale test.
  void TearDown() override {
    Solo::ResetInstance();
    engine::Screen::SetSize(468, 1008);
    GameTest::TearDown();
  }
};

TEST_F(Registry, TheHubSlotIsFilledOnceAndKept) {
  StartHub();
  Vantro::TRManager* first = hub();
  ASSERT_NE(first, nullptr);
  // A new behaviour is created before each check of the slot, as that is the moment when it could
  // be filled or moved.
  MakeWith<Probe>();
  EXPECT_EQ(TRBehaviour::trManager().get(), first);

  // Another hub (a test's own) does not move the slot of the behaviours.
  auto* other = MakeWith<Vantro::TRManager>("Other");
  EXPECT_EQ(other->gameObject()->isDestroyed(), true) << "a second hub removes itself";
  MakeWith<Probe>();
  EXPECT_EQ(TRBehaviour::trManager().get(), first);

  // Not even when the hub's own instance has moved on.
  Vantro::TRManager::instance = nullptr;
  // With the instance cleared, this hub is accepted instead of removing itself. From here on hub()
  // and the behaviours' slot name different objects.
  auto* replacement = MakeWith<Vantro::TRManager>("Replacement");
  ASSERT_EQ(hub(), replacement);
  MakeWith<Probe>();
  EXPECT_EQ(TRBehaviour::trManager().get(), first);
}

TEST_F(Registry, TheHubOutlivesSceneLoadsAndAMissingTemplateLeavesTheSlotAbsent) {
  StartHub();
  Vantro::TRManager* made = hub();
  ASSERT_NE(made, nullptr);
  MakeWith<Probe>("InTheScene");
  engine->LoadScene("Next", [](engine::Scene&) {});
  Step();
  EXPECT_EQ(engine::GameObject::Find("InTheScene"), nullptr);
  EXPECT_EQ(hub(), made) << "kept across scene loads";
  engine::Object::Destroy(made->gameObject());
  Step();

  // Unloading matters as much as the empty folder: a template loaded earlier could otherwise still
  // supply the hub.
  engine::Resources::SetAssetsRoot(prefs.dir());  // a folder with no templates at all
  engine::Resources::UnloadAll();
  log.Clear();
  StartHub();
  EXPECT_EQ(hub(), nullptr);
  EXPECT_GE(log.Count(engine::LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains("TRManager"));
  MakeWith<Probe>();
  EXPECT_FALSE(TRBehaviour::trManager()) << "no hub, and nothing retries";
}

TEST_F(Registry, TheLastOwnerCreatedHoldsTheSlotAndADestroyedOneReadsAbsent) {
  auto* a = MakeWith<DataManager>("A");
  auto* b = MakeWith<DataManager>("B");
  EXPECT_EQ(TRBehaviour::dataManager().get(), b);
  // The slot still refers to B, and a reference to a destroyed object reads as absent. The older A
  // is alive but is not put back.
  engine::Object::Destroy(b->gameObject());
  Step();
  EXPECT_FALSE(TRBehaviour::dataManager()) << "never cleared, never handed back to A";
  EXPECT_NE(a, nullptr);
}

TEST_F(Registry, DelayedCallbacksRunLaterInTheirClockAndDieWithTheirOwner) {
  auto* p = MakeWith<Probe>();
  int scaled = 0, unscaled = 0, zero = 0, stopped = 0;
  // A delay of zero still waits for the next frame.
  p->InvokeCallback(0, [&] { ++zero; });
  EXPECT_EQ(zero, 0) << "never inside the call";
  Step();
  EXPECT_EQ(zero, 1);

  engine::Time::SetTimeScale(0);
  p->InvokeCallback(0.5f, [&] { ++scaled; });
  // The last argument selects the unscaled clock, which runs on while the time scale is zero. The
  // scaled call beside it waits until the scale is 1 again, keeping its full delay.
  p->InvokeCallback(0.5f, [&] { ++unscaled; }, true);
  StepSeconds(0.6f);
  EXPECT_EQ(scaled, 0) << "game time stands still";
  EXPECT_EQ(unscaled, 1);
  engine::Time::SetTimeScale(1);
  StepSeconds(0.6f);
  EXPECT_EQ(scaled, 1);

  // Each way of ending the owner cancels the pending call.
  const std::function<void(Probe*)> cancels[] = {
      [](Probe* q) { q->StopAllRoutines(); },
      [](Probe* q) { q->SetEnabled(false); },
      [](Probe* q) { q->gameObject()->SetActive(false); },
      [](Probe* q) { engine::Object::Destroy(q->gameObject()); },
  };
  for (const auto& cancel : cancels) {
    // A Ref rather than a plain pointer, because the last way of cancelling destroys the owner.
    // The test of q below then reads false and skips the switching on.
    engine::Ref<Probe> q = MakeWith<Probe>("Owner");
    q->InvokeCallback(0.1f, [&] { ++stopped; });
    q->InvokeCallback(0.1f, [&] { ++stopped; }, true);
    cancel(q.get());
    StepSeconds(0.3f);
    if (q) {
      q->SetEnabled(true);
      q->gameObject()->SetActive(true);
      StepSeconds(0.3f);
    }
  }
  EXPECT_EQ(stopped, 0) << "nothing comes back when the owner is switched on again";

  log.Clear();
  // An empty function yields nothing to run, and the error comes from this call. The two frames
  // after it show that no second one follows.
  EXPECT_FALSE(p->InvokeCallback(0, nullptr));
  StepFrames(2);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u) << "a missing action is refused at the call";
}

TEST_F(Registry, ASecondSingletonRemovesItsObjectAndADestroyedOneIsReplaced) {
  auto* first = MakeWith<Solo>("First");
  auto* second = MakeWith<Solo>("Second");
  EXPECT_EQ(Solo::Instance(), first);
  // The object is marked during creation, but it can be found by name until the frame has ended.
  EXPECT_TRUE(second->gameObject()->isDestroyed());
  Step();
  EXPECT_EQ(engine::GameObject::Find("Second"), nullptr);

  engine::Object::Destroy(first->gameObject());
  Step();
  EXPECT_EQ(Solo::Instance(), nullptr);
  auto* third = MakeWith<Solo>("Third");
  EXPECT_EQ(Solo::Instance(), third);
}

TEST_F(Registry, TeardownRunsOnDestroyButNotWhileTheApplicationQuits) {
  // Probes destroyed by earlier tests have raised the static counter, so it must start from zero
  // here.
  Probe::teardowns = 0;
  auto* p = MakeWith<Probe>();
  MakeWith<Probe>();
  MakeWith<Probe>()->gameObject()->SetActive(false);  // never hears the quit
  engine::Object::Destroy(p->gameObject());
  Step();
  EXPECT_EQ(Probe::teardowns, 1);
  // Two probes are still there, one active and one not. Neither may add to the count, which stays
  // at the 1 from the explicit destroy.
  engine->Shutdown();
  EXPECT_EQ(Probe::teardowns, 1);
}

TEST_F(Registry, ScreenScaleAgainstTheReferencePortraitScreen) {
  // Each axis is divided by its own reference length: 624 / 1248 gives 0.5 for the width while
  // 2688 / 2688 leaves the height at 1.
  const struct {
    int w, h;
    float sw, sh;
  } cases[] = {{1248, 2688, 1, 1}, {2496, 5376, 2, 2}, {624, 2688, 0.5f, 1}};
  for (const auto& c : cases) {
    engine::Screen::SetSize(c.w, c.h);
    EXPECT_FLOAT_EQ(TRBehaviour::ScreenScaleW(), c.sw) << c.w;
    EXPECT_FLOAT_EQ(TRBehaviour::ScreenScaleH(), c.sh) << c.h;
  }
}

}  // namespace
