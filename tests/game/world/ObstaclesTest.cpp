// The obstacle operations apps and helpers rely on, and the small road triggers,
// each on the authored template, in a scene with no run going on.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/TextBase.h"
#include "game/GameFixture.h"
#include "game/world/MilestoneLine.h"
#include "game/world/Obstacles.h"
#include "game/world/Slot.h"

using namespace Tovrin;
using phonerun_test::GameTest;

namespace {

// Each test copies an authored template into the scene, drives its methods directly and steps the
// engine only where time or a first frame matters.
class WorldPieces : public GameTest {
 protected:
  // A path that doesn't load is recorded as a failure but doesn't stop the test, and null comes
  // back. The callers use the result unchecked, so a new path must name an existing template. The
  // position is set after instantiation and before the caller's first Step.
  engine::GameObject* Spawn(const char* path, engine::Vector3 at = {0, 0, 0}) {
    engine::GameObject* t = engine::Resources::Load<engine::GameObject>(path);
    EXPECT_NE(t, nullptr) << path;
    engine::GameObject* go = t ? engine::Instantiate(t) : nullptr;
    if (go) go->transform()->SetPosition(at);
    return go;
  }
  // The animators of an obstacle, its own first.
  static std::vector<engine::Animator*> Animators(Obstacles* o) {
    std::vector<engine::Animator*> v;
    o->GetComponentsInChildren(v);
    return v;
  }
};

TEST_F(WorldPieces, TheDifficultyFilterFollowsTheVariantFlags) {
  struct Case {
    bool easierV2, harder;
    Difficulty allowed;
    // Indexed by the obstacle's own difficulty, so {true, true, false} under Normal keeps Easy and
    // Normal and drops Hard.
    bool present[3];  // Easy, Normal, Hard obstacles
    float animSpeed;
  } cases[] = {
      {true, false, Difficulty::Easy, {true, false, false}, 0.75f},
      {true, true, Difficulty::Easy, {true, false, false}, 0.75f},  // the easier variant wins
      {false, false, Difficulty::Normal, {true, true, false}, 1.0f},
      {false, true, Difficulty::Hard, {true, true, true}, 1.0f},  // the game's fixed flags
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Obstacles::AllowedDifficulty(c.easierV2, c.harder), c.allowed);
    for (int d = 0; d < 3; ++d) {
      SCOPED_TRACE(testing::Message() << "easier " << c.easierV2 << " harder " << c.harder << " difficulty " << d);
      // A spinner, its rotor's animator below the root, and one on the root as well.
      engine::GameObject* go = Spawn("Obstacles/Spinner");
      auto* o = go->GetComponent<Obstacles>();
      // Added after the copy is made, so the filter has two animators to choose from and has to
      // prefer the root's over the rotor's.
      auto* own = go->AddComponent<engine::Animator>();
      o->difficulty = static_cast<Difficulty>(d);
      // A base of 1 lets the expected 0.75 or 1.0 be read straight from the case table.
      o->baseAnimSpeed = 1.0f;
      o->FilterByDifficulty(c.easierV2, c.harder);
      EXPECT_EQ(go->activeSelf(), c.present[d]);
      if (c.present[d]) {
        EXPECT_EQ(o->animator.get(), own) << "the animator on the obstacle's own object";
        EXPECT_FLOAT_EQ(o->baseAnimSpeed, c.animSpeed);
        const auto animators = Animators(o);
        // Two are the rotor's and the one just added. Without this count, the loop below could
        // pass while missing an animator.
        ASSERT_EQ(animators.size(), 2u);
        for (engine::Animator* a : animators) EXPECT_FLOAT_EQ(a->speed, c.animSpeed);
      }
      // Removed at once, so the twelve spinners (four cases by three difficulties) don't share the
      // scene.
      engine::Object::DestroyImmediate(go);
    }
  }
}

TEST_F(WorldPieces, TheGamesOwnSwitchesLetEveryDifficultyOnTheRoad) {
  StartGame();
  ASSERT_TRUE(game()->ABHarder());
  ASSERT_FALSE(game()->ABEasierV2());
  for (const char* path : {"Obstacles/Block", "Obstacles/Crate", "Obstacles/Pillar", "Obstacles/Slider"}) {
    engine::GameObject* go = Spawn(path);
    // No Step comes between the spawn and this check, so it sees the state that instantiation
    // alone leaves.
    EXPECT_TRUE(go->activeInHierarchy()) << path;
  }
}

// The level's list, the apps and the filter see an obstacle by its root: the component
// sits there, on the obstacle layer, and every solid collider of the obstacle reports
// its hits to it (its own, or one gathered by the root's body).
TEST_F(WorldPieces, EveryObstacleIsOneObjectThatHearsItsHits) {
  const int layer = engine::LayerMask::NameToLayer("Obstacle");
  const auto templates = engine::Resources::LoadAll<engine::GameObject>("Obstacles");
  // Keeps the loop from passing without testing anything when the folder loads empty or short.
  ASSERT_GE(templates.size(), 7u);
  for (engine::GameObject* t : templates) {
    SCOPED_TRACE(t->name);
    engine::GameObject* go = engine::Instantiate(t);
    Step();
    EXPECT_NE(go->GetComponent<Obstacles>(), nullptr);
    EXPECT_EQ(go->layer(), layer);
    std::vector<engine::Collider*> cols;
    go->GetComponentsInChildren(cols);
    ASSERT_FALSE(cols.empty());
    for (engine::Collider* c : cols) {
      if (c->isTrigger()) continue;
      const engine::Rigidbody* body = c->attachedRigidbody();
      // A collider on a child passes only when its attached body sits on the root. A child with a
      // body of its own would fail here, since that body would be the one attached.
      EXPECT_TRUE(c->gameObject() == go || (body && body->gameObject() == go)) << c->gameObject()->name;
    }
    engine::Object::DestroyImmediate(go);
  }
}

TEST_F(WorldPieces, ALaterAnimSpeedReplacesTheRestoresOfAnEarlierOne) {
  auto* o = Spawn("Obstacles/Spinner")->GetComponent<Obstacles>();
  engine::Animator* rotor = o->GetComponentInChildren<engine::Animator>();
  ASSERT_NE(rotor, nullptr);
  Step();
  o->AnimSpeed(3, 0);  // the photo app's freeze
  EXPECT_FLOAT_EQ(rotor->speed, 0.0f);
  StepSeconds(1.0f);
  o->AnimSpeed(3, 0.5f);  // the time app
  EXPECT_FLOAT_EQ(rotor->speed, 0.5f) << "at once";
  // The first call was due to restore at 3.0 s and the second, made at 1.0 s, at 4.0 s. This check
  // falls at 3.9 s, where a surviving first restore would already have put the speed back to 1;
  // the last one falls at 4.1 s.
  StepSeconds(2.9f);
  EXPECT_FLOAT_EQ(rotor->speed, 0.5f) << "the first call's restore is gone";
  StepSeconds(0.2f);
  EXPECT_FLOAT_EQ(rotor->speed, 1.0f);
}

TEST_F(WorldPieces, AnimSpeedReachesAnimatorsBelowTheObstacle) {
  // A group obstacle whose moving part carries its own animator.
  engine::GameObject* go = Spawn("Obstacles/Block");
  auto* o = go->GetComponent<Obstacles>();
  engine::GameObject* part = engine::GameObject::Create("Part", go->transform());
  auto* anim = part->AddComponent<engine::Animator>();
  Step();
  // The obstacle's own animator field is empty, so the speed can reach the part only through the
  // search of its children.
  ASSERT_EQ(o->animator, nullptr);
  o->AnimSpeed(2, 0.25f);
  EXPECT_FLOAT_EQ(anim->speed, 0.25f);
  // One routine is kept for the single child animator, which shows that a restore is pending when
  // the part is destroyed.
  ASSERT_EQ(o->childAnimRoutines.size(), 1u);
  engine::Object::Destroy(part);
  StepSeconds(2.1f);  // the restore of a destroyed animator does nothing
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(WorldPieces, BackTimeShrinksAndStopBackTimeGrowsBackToTheFirstFramesSize) {
  engine::GameObject* go = Spawn("Obstacles/Block");
  // Set before the first Step, because that frame stores the size to return to. A scale other than
  // 1 tells a return to the stored size from a reset to 1.
  go->transform()->SetLocalScale({1.2f, 1.2f, 1.2f});
  auto* o = go->GetComponent<Obstacles>();
  Step();
  EXPECT_FLOAT_EQ(o->previousSIze.x, 1.2f);
  o->BackTime();
  StepSeconds(0.6f);
  o->BackTime();
  StepSeconds(0.6f);
  // Each call divides the scale by 1.8, and 1.8 squared is 3.24: 1.2 becomes about 0.667, then
  // about 0.370. The 0.6 s after each call lets its shrink finish before the next starts.
  EXPECT_NEAR(go->transform()->localScale().x, 1.2f / 3.24f, 1e-3f) << "two calls compound";
  o->StopBackTime();
  StepSeconds(1.1f);
  // One stop undoes both shrinks: the target is the stored 1.2, not the 0.667 that the second call
  // started from.
  EXPECT_NEAR(go->transform()->localScale().y, 1.2f, 1e-3f);
}

TEST_F(WorldPieces, AnObstacleBrokenTwiceInOneStepBreaksOnce) {
  for (const char* path : {"Obstacles/Block", "Obstacles/WallBreakable"}) {
    SCOPED_TRACE(path);
    engine::GameObject* go = Spawn(path, {0, 0, 10});
    Step();
    auto* o = go->GetComponent<Obstacles>();
    o->DestroyObstacle();
    // No Step separates the two calls, so the first must mark the obstacle as broken immediately
    // rather than rely on its later removal.
    o->DestroyObstacle();  // a fire ball in the same step
    std::vector<engine::GameObject*> bursts;
    for (const auto& r : engine::Engine::Find()->activeScene().roots())
      if (r->name.rfind("ObstacleBurst", 0) == 0) bursts.push_back(r.get());
    // Bursts are found by name prefix among the scene's roots. They are gathered first and
    // destroyed afterwards, so the root list isn't changed while it is being walked, and the next
    // template starts its count from zero.
    EXPECT_EQ(bursts.size(), 1u);
    for (auto* b : bursts) engine::Object::DestroyImmediate(b);
    Step();
  }
}

TEST_F(WorldPieces, ASlotPunchesItsLabelOnceForThePhoneOnly) {
  engine::GameObject* go = Spawn("Road/Slot");
  auto* slot = go->GetComponent<Slot>();
  auto* label = go->GetComponentInChildren<engine::TextBase>();
  ASSERT_NE(label, nullptr);
  Step();
  auto* own = go->GetComponent<engine::BoxCollider>();

  engine::GameObject* stranger = Make("Ball");
  auto* ballCol = stranger->AddComponent<engine::BoxCollider>();
  // The trigger handler is called by hand, so no physics contact is needed and the two objects can
  // stay where they were made.
  slot->OnTriggerEnter(ballCol);
  EXPECT_TRUE(own->enabled()) << "only the phone counts";

  engine::GameObject* phone = Make("Phone");
  // The stranger has no such tag; both objects carry the same kind of collider.
  phone->tag = "Player";
  auto* phoneCol = phone->AddComponent<engine::BoxCollider>();
  slot->OnTriggerEnter(phoneCol);
  // The slot turns off its own collider, which keeps later contacts from triggering it again.
  EXPECT_FALSE(own->enabled()) << "a slot reacts once";
  // 0.2 s lands in the middle of the punch. By 0.6 s in total it must be over, with the label back
  // at exactly its original scale.
  StepSeconds(0.2f);
  EXPECT_NE(label->transform()->localScale().x, 1.0f) << "punching";
  StepSeconds(0.4f);
  EXPECT_FLOAT_EQ(label->transform()->localScale().x, 1.0f);
}

TEST_F(WorldPieces, AMilestoneLineHidesOnItsFirstFrame) {
  StartGame();
  engine::GameObject* go = Spawn("Road/MilestoneLine");
  EXPECT_TRUE(go->activeSelf());
  // The line is still active right after the spawn, so it is this one frame that hides it.
  Step();
  EXPECT_FALSE(go->activeSelf());
}

}  // namespace
