/*
 * Checks when the engine calls a behaviour's hooks, in which order, and when objects, handles and
 * lookups stop or start seeing each other. Most tests make Recorders, step the engine a known
 * number of frames and compare the journal, a shared list of "label.Hook" strings, with an exact
 * expected list. Reading the journal through the fixture also empties it, so a test drains what
 * its set-up logged before the part it measures. The others count calls in small behaviours of
 * their own, or look at handles, ids and component lookups directly.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "EngineFixture.h"
#include "Recorder.h"

using namespace engine;
using phonerun_test::Journal;
using phonerun_test::Recorder;

namespace {

class Lifecycle : public phonerun_test::EngineTest {
 protected:
  // The journal outlives a single test, so it is cleared once the engine is up: entries from an
  // earlier test or from the start itself would break the exact comparisons.
  void SetUp() override {
    EngineTest::SetUp();
    Journal().clear();
  }
  Recorder* Rec(const char* label, Transform* parent = nullptr) {
    auto* r = MakeWith<Recorder>(label, parent);
    r->label = label;
    return r;
  }
  // Journal entries without the per-frame noise of fixed steps.
  std::vector<std::string> Hooks(bool keepFixed = false) {
    std::vector<std::string> v;
    for (auto& s : Journal())
      if (keepFixed || s.find("FixedUpdate") == std::string::npos) v.push_back(s);
    // Everything goes, the filtered entries too: FixedUpdate lines skipped by a plain Hooks()
    // cannot be read by a later Hooks(true).
    Journal().clear();
    return v;
  }
};

TEST_F(Lifecycle, TwoObjectsInOneFrameFollowTheFrameOrder) {
  // The label is set after AddComponent, so the creation hooks carry the default label.
  Rec("A");
  Rec("B");
  EXPECT_EQ(Hooks(), (std::vector<std::string>{"R.Awake", "R.OnEnable", "R.Awake", "R.OnEnable"}));
  // A 0.02 s frame brings one fixed step here. The order goes hook by hook, not object by object:
  // A and B both finish Start before either gets FixedUpdate, and so on down to LateUpdate.
  Step(0.02f);
  EXPECT_EQ(Hooks(true), (std::vector<std::string>{"A.Start", "B.Start", "A.FixedUpdate", "B.FixedUpdate", "A.Update",
                                                   "B.Update", "A.LateUpdate", "B.LateUpdate"}));
  Step(0.02f);
  EXPECT_EQ(Hooks(true), (std::vector<std::string>{"A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update",
                                                   "A.LateUpdate", "B.LateUpdate"}));
}

// Behaviours that override only some frame hooks: the others are never called,
// the ones they override keep running, through re-enabling and through a
// subclass that inherits its parent's override.
class LateOnly : public MonoBehaviour {
  PR_OBJECT_INLINE(LateOnly, MonoBehaviour)
  int lates = 0;

 protected:
  void LateUpdate() override { ++lates; }
};
class FixedAndLate : public LateOnly {
  PR_OBJECT_INLINE(FixedAndLate, LateOnly)
  int fixeds = 0;

 protected:
  void FixedUpdate() override { ++fixeds; }
};

class Idle : public MonoBehaviour {
  PR_OBJECT_INLINE(Idle, MonoBehaviour)
};

TEST_F(Lifecycle, OnlyTheHooksABehaviourOverridesKeepRunning) {
  // Idle ones first, so that whole runs of behaviours want no hook at all.
  for (int i = 0; i < 12; ++i) MakeWith<Idle>("Idle");
  auto* late = MakeWith<LateOnly>("Late");
  auto* both = MakeWith<FixedAndLate>("Both");
  StepFrames(5, 0.02f);
  EXPECT_EQ(late->lates, 5);
  EXPECT_EQ(both->lates, 5);
  EXPECT_EQ(both->fixeds, 5);
  // The two are silenced by different means, one by its own enabled flag and one through its
  // object. The two frames in between must add nothing: 5 + 0 + 3 = 8.
  late->SetEnabled(false);
  both->gameObject()->SetActive(false);
  StepFrames(2, 0.02f);
  late->SetEnabled(true);
  both->gameObject()->SetActive(true);
  StepFrames(3, 0.02f);
  EXPECT_EQ(late->lates, 8);
  EXPECT_EQ(both->lates, 8);
  EXPECT_EQ(both->fixeds, 8);
}

// Overrides that call their base, as a subclass of a game behaviour naturally does,
// keep being called every frame; so does an override a base declares private.
class CallsBase : public MonoBehaviour {
  PR_OBJECT_INLINE(CallsBase, MonoBehaviour)
  int updates = 0, fixeds = 0, lates = 0;

 protected:
  void Update() override {
    Super::Update();
    ++updates;
  }
  void FixedUpdate() override {
    Super::FixedUpdate();
    ++fixeds;
  }
  void LateUpdate() override {
    Super::LateUpdate();
    ++lates;
  }
};
class PrivateUpdate : public MonoBehaviour {
  PR_OBJECT_INLINE(PrivateUpdate, MonoBehaviour)

 public:
  int updates = 0;

 private:
  void Update() override { ++updates; }
};
// Adds nothing of its own. Naming Update through this class would hit the private declaration and
// not compile, yet a virtual call through MonoBehaviour still reaches the override, since access
// is checked on the static type.
class BelowPrivateUpdate : public PrivateUpdate {
  PR_OBJECT_INLINE(BelowPrivateUpdate, PrivateUpdate)
};

TEST_F(Lifecycle, OverridesThatCallTheirBaseKeepRunning) {
  auto* calls = MakeWith<CallsBase>("Calls");
  auto* below = MakeWith<BelowPrivateUpdate>("Below");
  StepFrames(4, 0.02f);
  EXPECT_EQ(calls->updates, 4);
  EXPECT_EQ(calls->fixeds, 4);
  EXPECT_EQ(calls->lates, 4);
  EXPECT_EQ(below->updates, 4);
}

TEST_F(Lifecycle, StartRunsOnceBeforeTheFirstUpdateOfTheFrameItIsActive) {
  Recorder* a = Rec("A");
  a->gameObject()->SetActive(false);
  // Drains Awake and OnEnable from the creation and OnDisable from the switch-off. Start is still
  // owed, because no frame has run yet.
  Hooks();
  StepFrames(3);
  EXPECT_TRUE(Hooks().empty()) << "an inactive behaviour neither starts nor updates";
  a->gameObject()->SetActive(true);
  Step();
  EXPECT_EQ(Hooks(), (std::vector<std::string>{"A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}));
  // Off and on again between two frames: both hooks are heard at once, but Start, already run,
  // does not come a second time.
  a->gameObject()->SetActive(false);
  a->gameObject()->SetActive(true);
  Step();
  EXPECT_EQ(Hooks(), (std::vector<std::string>{"A.OnDisable", "A.OnEnable", "A.Update", "A.LateUpdate"}));
}

TEST_F(Lifecycle, ObjectCreatedDuringUpdateStartsNextFrame) {
  struct Spawner : public MonoBehaviour {
    PR_OBJECT_INLINE(Spawner, MonoBehaviour)
    Recorder* spawned = nullptr;
    void Update() override {
      if (!spawned) {
        // AddComponent runs Awake and OnEnable before it returns, so both are logged under the
        // default "R"; the label set on the next line shows only from Start on.
        spawned = GameObject::Create("late")->AddComponent<Recorder>();
        spawned->label = "L";
      }
    }
  };
  MakeWith<Spawner>();
  Step();
  // No Start, Update or LateUpdate yet: a behaviour born in the middle of a frame joins none of
  // that frame's remaining passes.
  EXPECT_EQ(Hooks(), (std::vector<std::string>{"R.Awake", "R.OnEnable"}));
  Step();
  EXPECT_EQ(Hooks(), (std::vector<std::string>{"L.Start", "L.Update", "L.LateUpdate"}));
}

TEST_F(Lifecycle, SetActiveCascadesThroughTheSubtree) {
  Recorder* root = Rec("root");
  Recorder* child = Rec("child", root->transform());
  Recorder* grand = Rec("grand", child->transform());
  Step();
  Hooks();
  child->gameObject()->SetActive(false);
  EXPECT_EQ(Hooks(), (std::vector<std::string>{"child.OnDisable", "grand.OnDisable"}));
  // Only the child's own flag was cleared. The grandchild keeps its flag and is inactive merely
  // through its parent, which is why it wakes by itself when the child is switched on again below.
  EXPECT_TRUE(grand->gameObject()->activeSelf());
  EXPECT_FALSE(grand->gameObject()->activeInHierarchy());
  Step();
  EXPECT_EQ(Hooks(), (std::vector<std::string>{"root.Update", "root.LateUpdate"}));
  // Re-activating the root of an inactive branch does not wake it.
  root->gameObject()->SetActive(false);
  root->gameObject()->SetActive(true);
  EXPECT_EQ(Hooks(), (std::vector<std::string>{"root.OnDisable", "root.OnEnable"}));
  child->gameObject()->SetActive(true);
  EXPECT_EQ(Hooks(), (std::vector<std::string>{"child.OnEnable", "grand.OnEnable"}));
  // A disabled behaviour on an active object hears OnDisable and stops updating.
  grand->SetEnabled(false);
  Step();
  EXPECT_EQ(Hooks(), (std::vector<std::string>{"grand.OnDisable", "root.Update", "child.Update", "root.LateUpdate",
                                               "child.LateUpdate"}));
}

TEST_F(Lifecycle, AwakeWaitsForTheFirstActivation) {
  auto* go = Make("sleeper");
  go->SetActive(false);
  auto* r = go->AddComponent<Recorder>();
  EXPECT_TRUE(Hooks().empty());
  // Awake has not run yet, so this label is in time for it: the list below has "S.Awake", where an
  // active object would have logged "R.Awake".
  r->label = "S";
  go->SetActive(true);
  EXPECT_EQ(Hooks(), (std::vector<std::string>{"S.Awake", "S.OnEnable"}));
}

TEST_F(Lifecycle, DestroyedObjectLivesUntilTheEndOfTheFrame) {
  Recorder* a = Rec("A");
  Recorder* child = Rec("child", a->transform());
  Ref<GameObject> ref = a->gameObject();
  Ref<Recorder> childRef = child;
  Step();
  Hooks();

  struct Killer : public MonoBehaviour {
    PR_OBJECT_INLINE(Killer, MonoBehaviour)
    Ref<GameObject> target;
    bool stillThereAfterDestroy = false;
    void Update() override {
      if (!target) return;
      Object::Destroy(target.get());
      // Read straight after Destroy, in the same Update: the handle must still be valid here and
      // turn null only once the frame is over.
      stillThereAfterDestroy = static_cast<bool>(target);
      target = nullptr;
    }
  };
  auto* k = MakeWith<Killer>("killer");
  k->target = ref;
  Step();
  EXPECT_TRUE(k->stillThereAfterDestroy);
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref, nullptr);
  EXPECT_FALSE(childRef);
  // Children go first; both still updated in the frame of the Destroy call.
  const auto hooks = Hooks();
  // Two objects with two entries each make the last four; the frame's updates come before them.
  // Each object gets OnDisable and then OnDestroy before the next one's turn.
  const std::vector<std::string> tail(hooks.end() - 4, hooks.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"child.OnDisable", "child.OnDestroy", "A.OnDisable", "A.OnDestroy"}));
}

TEST_F(Lifecycle, DestroyWithDelayWaitsForGameTime) {
  auto* go = Make("timed");
  Ref<GameObject> ref = go;
  Object::Destroy(go, 0.5f);
  // 0.4 s is short of the 0.5 s delay and 0.4 + 0.2 = 0.6 s is past it, so the result does not
  // hang on the exact frame in which the delay runs out.
  StepSeconds(0.4f);
  EXPECT_TRUE(ref);
  StepSeconds(0.2f);
  EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, HandleMadeFromADeadSlotNeverComesBack) {
  auto* a = Make("a");
  Ref<GameObject> ra = a;
  // Takes effect at once, without a frame step, so the slot can be free for the very next object.
  // If b lands in it, the old handle must still read as dead rather than point at b.
  Object::DestroyImmediate(a);
  auto* b = Make("b");  // may reuse the slot
  EXPECT_FALSE(ra);
  EXPECT_TRUE(Ref<GameObject>(b));
}

TEST_F(Lifecycle, InstanceIdsAreNeverReusedThoughSlotsAre) {
  std::vector<uint64_t> seen;
  for (int i = 0; i < 50; ++i) {
    auto* o = Make("o");
    // The id is taken before the destroy, since the pointer is dead afterwards.
    seen.push_back(o->GetInstanceID());
    Object::DestroyImmediate(o);  // frees the slot for the next one
  }
  // Sorting brings equal ids side by side, so adjacent_find reaching the end proves that all 50
  // differ.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
}

TEST_F(Lifecycle, QuitCallsOnApplicationQuitThenDestroysEverything) {
  Rec("A");
  auto* kept = Rec("K");
  DontDestroyOnLoad(kept->gameObject());
  Step();
  Hooks();
  engine->Shutdown();
  const auto hooks = Hooks();
  ASSERT_GE(hooks.size(), 2u);
  // With both quit hooks in the first two places, no object is destroyed before every one has
  // heard of the quit. Being marked to survive scene loads does not spare K: its OnDestroy is
  // expected too.
  EXPECT_EQ(hooks[0], "A.OnApplicationQuit");
  EXPECT_EQ(hooks[1], "K.OnApplicationQuit");
  EXPECT_NE(std::find(hooks.begin(), hooks.end(), "K.OnDestroy"), hooks.end());
}

TEST_F(Lifecycle, SceneLoadKeepsObjectsMarkedToSurvive) {
  Recorder* gone = Rec("gone");
  Recorder* kept = Rec("kept");
  DontDestroyOnLoad(kept->gameObject());
  Ref<Recorder> rg = gone, rk = kept;
  // The checks follow without a Step, so the old scene's objects must be gone, and the new one's
  // findable, by the time LoadScene returns.
  engine->LoadScene("Next", [](Scene& s) { s.Adopt(GameObject::CreateDormant("fresh")); });
  EXPECT_FALSE(rg);
  EXPECT_TRUE(rk);
  EXPECT_NE(GameObject::Find("fresh"), nullptr);
}

TEST_F(Lifecycle, ComponentLookupsHonourInactiveObjects) {
  auto* root = Make("root");
  auto* child = Make("child", root->transform());
  auto* r = child->AddComponent<Recorder>();
  child->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), r);
  // The search upwards begins at the object itself: the child's own Transform is returned, not the
  // root's.
  EXPECT_EQ(child->GetComponentInParent<Transform>(true), child->transform());
  std::vector<Recorder*> found;
  engine->activeScene().FindObjectsOfType(found, false);
  EXPECT_TRUE(found.empty());
  engine->activeScene().FindObjectsOfType(found, true);
  EXPECT_EQ(found.size(), 1u);
}

// Lookups go by the engine's type ids: a class found through its declared base,
// a subclass that never declared itself told apart from its base, and an interface
// that is no component still found.
struct Undeclared : Recorder {};
struct Interface {
  virtual ~Interface() = default;
};
// The macro names only MonoBehaviour as parent, so Interface is unknown to the declared types and
// a lookup for it cannot rest on them alone.
struct WithInterface : MonoBehaviour, Interface {
  PR_OBJECT_INLINE(WithInterface, MonoBehaviour)
};

TEST_F(Lifecycle, ComponentLookupsFindBasesSubclassesAndInterfaces) {
  auto* plain = Make("plain");
  auto* r = plain->AddComponent<Recorder>();
  auto* sub = Make("sub");
  auto* u = static_cast<Undeclared*>(sub->AddComponent(std::make_unique<Undeclared>()));
  auto* both = Make("both");
  auto* w = both->AddComponent<WithInterface>();
  EXPECT_EQ(plain->GetComponent<MonoBehaviour>(), r);
  EXPECT_EQ(plain->GetComponent<Behaviour>(), r);
  EXPECT_EQ(plain->GetComponent<Undeclared>(), nullptr);
  EXPECT_EQ(plain->GetComponent<WithInterface>(), nullptr);
  EXPECT_EQ(sub->GetComponent<Recorder>(), u);
  EXPECT_EQ(sub->GetComponent<Undeclared>(), u);
  // Interface is the second base, so its part of the object lies at another address than the
  // MonoBehaviour part; the lookup must return the adjusted pointer, as the cast does.
  EXPECT_EQ(both->GetComponent<Interface>(), static_cast<Interface*>(w));
  EXPECT_EQ(both->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(both->GetComponent<Transform>(), both->transform());
}

}  // namespace
