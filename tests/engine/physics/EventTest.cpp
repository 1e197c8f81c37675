// Trigger and collision callbacks: who hears them, how often, and what ends them.
#include "PhysicsFixture.h"

#include <algorithm>

using namespace engine;

namespace phonerun_test {
namespace {

class EventTest : public PhysicsTest {
 protected:
  // A ball that crosses a trigger at z = 5 (1 deep) at 5 units per second.
  Rigidbody* Runner() {
    Rigidbody* rb = Ball("Runner", {0, 1, 0});
    // That is 0.1 units a step, so after n steps the ball is at about z = n / 10 if nothing stops
    // it. The step counts in the tests below rest on this.
    rb->SetVelocity({0, 0, 5});
    AddRec(rb);
    return rb;
  }
};

TEST_F(EventTest, PassingThroughATriggerEntersStaysAndExitsOnBothObjects) {
  BoxCollider* gate = Trigger("Gate", {0, 1, 5}, {4, 2, 1});
  Rigidbody* runner = Runner();
  // The ball is now at z = 3 with its front at 3.25, still short of the gate's near face at 4.5.
  StepPhysics(30);
  EXPECT_EQ(Rec(gate)->enters, 0);
  StepPhysics(100);
  // Inside while the ball's centre is within 0.75 of z = 5: 1.5 units, 15 steps.
  for (PhysicsRecorder* r : {Rec(gate), Rec(runner)}) {
    EXPECT_EQ(r->enters, 1);
    EXPECT_EQ(r->exits, 1);
    // The first of the 15 steps is reported as the enter, which leaves 14 stays. One more or less
    // depends on where the steps fall against the gate's faces.
    EXPECT_NEAR(r->stays, 14, 1);
  }
  EXPECT_EQ(Rec(gate)->log, (std::vector<std::string>{"enter Runner", "exit Runner"}));
  EXPECT_EQ(Rec(runner)->log, (std::vector<std::string>{"enter Gate", "exit Gate"}));
  EXPECT_EQ(Rec(gate)->collisions, 0) << "a trigger never collides";
  EXPECT_NEAR(runner->velocity().z, 5.0f, 1e-4f) << "nor slows what passes";
}

TEST_F(EventTest, EndingAContactWhileInsideGivesNoExit) {
  struct Case {
    const char* what;
    void (*end)(BoxCollider* gate);
    // False for the destroyed gate: its pointer must not be used again, neither to switch it back
    // on nor to clean up.
    bool comesBack;
  } cases[] = {
      {"collider disabled", [](BoxCollider* g) { g->SetEnabled(false); }, true},
      {"object deactivated", [](BoxCollider* g) { g->gameObject()->SetActive(false); }, true},
      {"object destroyed", [](BoxCollider* g) { Object::Destroy(g->gameObject()); }, false},
  };
  for (const Case& c : cases) {
    BoxCollider* gate = Trigger("Gate", {0, 1, 5}, {4, 2, 4});
    Rigidbody* runner = Runner();
    // The gate reaches from z = 3 to 7 and the ball is at about 6. The five steps that follow take
    // it to 6.5, so it is inside throughout and only the change to the gate can end the contact.
    StepPhysics(60);  // well inside
    ASSERT_EQ(Rec(runner)->enters, 1) << c.what;
    c.end(gate);
    StepPhysics(2);
    EXPECT_EQ(Rec(runner)->exits, 0) << c.what;
    const int stays = Rec(runner)->stays;
    StepPhysics(2);
    EXPECT_EQ(Rec(runner)->stays, stays) << c.what << ": the contact is over";
    if (c.comesBack) {
      // Undoes either case; the switch that was never turned off is simply set to what it was.
      gate->SetEnabled(true);
      gate->gameObject()->SetActive(true);
      StepPhysics(1);
      EXPECT_EQ(Rec(runner)->enters, 2) << c.what << ": back on inside it, a new entry";
    }
    StepPhysics(100);
    Object::DestroyImmediate(runner->gameObject());
    if (c.comesBack) Object::DestroyImmediate(gate->gameObject());
  }
}

TEST_F(EventTest, CollisionEnterReachesBothSidesWithTheOtherCollider) {
  BoxCollider* block = Box("Block", {0, 1, 5}, {2, 2, 1});
  AddRec(block);
  Rigidbody* runner = Runner();
  StepPhysics(100);
  PhysicsRecorder* onBlock = Rec(block);
  PhysicsRecorder* onRunner = Rec(runner);
  // Checked before the stored collision is read, since without a callback there would be no
  // contact to look at.
  ASSERT_EQ(onBlock->collisions, 1);
  ASSERT_EQ(onRunner->collisions, 1) << "enter only once while they stay in touch";
  EXPECT_EQ(onBlock->lastCollision.rigidbody, runner);
  EXPECT_EQ(onBlock->lastCollisionObject, "Runner");
  EXPECT_EQ(onRunner->lastCollision.collider, block);
  // The block has no Rigidbody, so the runner is told of a collider alone, while the block is told
  // of the runner's body.
  EXPECT_EQ(onRunner->lastCollision.rigidbody, nullptr);
  ASSERT_GE(onRunner->lastCollision.contactCount, 1);
  const ContactPoint& cp = onRunner->lastCollision.GetContact(0);
  EXPECT_NEAR(cp.normal.z, -1.0f, 1e-3f) << "from the block towards the runner";
  EXPECT_NEAR(cp.point.z, 4.5f, 0.05f);
  // Each side gets the normal pointing towards itself, so the same contact reads -1 on the runner
  // and +1 on the block.
  EXPECT_NEAR(onBlock->lastCollision.GetContact(0).normal.z, 1.0f, 1e-3f);
  EXPECT_LT(runner->transform()->position().z, 4.3f) << "the block stopped it";
}

TEST_F(EventTest, StaticAndKinematicSolidsDoNotCollideWithEachOther) {
  BoxCollider* block = Box("Block", {0, 1, 5}, {2, 2, 1});
  AddRec(block);
  GameObject* mover = Make("Mover");
  mover->transform()->SetPosition({0, 1, 0});
  mover->AddComponent<SphereCollider>();
  mover->AddComponent<Rigidbody>()->SetIsKinematic(true);
  mover->AddComponent<PhysicsRecorder>();
  for (int i = 0; i < 100; ++i) {
    // Moves the transform directly, without MovePosition. A hundred moves of 0.1 lead from z = 0
    // to 10, straight through the block between 4.5 and 5.5.
    mover->transform()->Translate({0, 0, 0.1f}, Space::World);
    StepPhysics(1);
  }
  EXPECT_EQ(Rec(block)->collisions, 0);
  EXPECT_NEAR(mover->transform()->position().z, 10.0f, 1e-3f);
}

TEST_F(EventTest, KinematicBodiesStillTrigger) {
  BoxCollider* gate = Trigger("Gate", {0, 1, 5}, {4, 2, 1});
  GameObject* mover = Make("Mover");
  mover->transform()->SetPosition({0, 1, 0});
  mover->AddComponent<SphereCollider>();
  mover->AddComponent<Rigidbody>()->SetIsKinematic(true);
  for (int i = 0; i < 100; ++i) {
    mover->transform()->Translate({0, 0, 0.1f}, Space::World);
    StepPhysics(1);
  }
  // The gate has no Rigidbody, yet a kinematic body passing through is enough for the pair to
  // report.
  EXPECT_EQ(Rec(gate)->enters, 1);
  EXPECT_EQ(Rec(gate)->exits, 1);
}

TEST_F(EventTest, LayerPairSwitchLetsTheBodyPassAndStopsItAgain) {
  constexpr int PLAYER = 8, OBSTACLE = 9;
  BoxCollider* wall = Box("Wall", {0, 1, 5}, {2, 2, 1}, OBSTACLE);
  AddRec(wall);
  Rigidbody* runner = Ball("Runner", {0, 1, 0}, 0.25f, false, PLAYER);
  runner->SetVelocity({0, 0, 5});
  Physics::IgnoreLayerCollision(PLAYER, OBSTACLE);
  // Asked with the layers the other way round, because the switch belongs to the pair and not to
  // an order.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(OBSTACLE, PLAYER));
  StepPhysics(100);
  EXPECT_GT(runner->transform()->position().z, 9.0f) << "passed through";
  EXPECT_EQ(Rec(wall)->collisions, 0);

  Physics::IgnoreLayerCollision(PLAYER, OBSTACLE, false);
  runner->SetVelocity({0, 0, -5});
  StepPhysics(100);
  // Coming back from about z = 10, the ball meets the wall's far face at 5.5 and stops with its
  // centre one radius beyond, at 5.75.
  EXPECT_GT(runner->transform()->position().z, 5.7f) << "stopped on the far side";
  EXPECT_EQ(Rec(wall)->collisions, 1);
}

TEST_F(EventTest, SwitchingLayersOffInsideATriggerExitsAndBackOnEnters) {
  constexpr int PLAYER = 8, ZONE = 10;
  BoxCollider* zone = Trigger("Zone", {0, 1, 0}, {4, 4, 4});
  zone->gameObject()->SetLayer(ZONE);
  // The ball is given no velocity and stays in the middle of the zone, so the layer switch alone
  // causes the exit and the second enter. Unlike disabling the collider, which ends a contact
  // silently, this does report an exit.
  Ball("Runner", {0, 1, 0}, 0.25f, false, PLAYER);
  StepPhysics(2);
  EXPECT_EQ(Rec(zone)->enters, 1);
  Physics::IgnoreLayerCollision(PLAYER, ZONE);
  StepPhysics(2);
  EXPECT_EQ(Rec(zone)->exits, 1);
  Physics::IgnoreLayerCollision(PLAYER, ZONE, false);
  StepPhysics(2);
  EXPECT_EQ(Rec(zone)->enters, 2);
}

TEST_F(EventTest, ChangingAnObjectsLayerAtRunTimeIsSeen) {
  constexpr int GHOST = 11;
  ProjectSettings& s = ProjectSettings::Get();
  const auto saved = s.collides;
  // Each layer has a mask with one bit per other layer. The pair is cleared from both sides: bit 0
  // in the ghost's mask here, bit 11 in layer 0's mask next.
  s.collides[GHOST] &= ~1u;
  s.collides[0] &= ~(1u << GHOST);
  // The old engine is torn down before the new one is built. Assigning straight away would
  // construct the second while the first still exists.
  engine.reset();
  engine = std::make_unique<Engine>();
  PhysicsWorld::Get();  // a world that starts from these settings
  // The settings outlive this test, so they are put back at once, before any check could end it
  // early.
  s.collides = saved;

  BoxCollider* wall = Box("Wall", {0, 1, 5}, {2, 2, 1});
  AddRec(wall);
  Rigidbody* runner = Runner();
  // The layer changes after the body and its collider were made on layer 0, so a filter fixed at
  // creation would still stop the ball at the wall.
  runner->gameObject()->SetLayer(GHOST);
  StepPhysics(100);
  EXPECT_EQ(Rec(wall)->collisions, 0);
  EXPECT_GT(runner->transform()->position().z, 9.0f);
  runner->gameObject()->SetLayer(0);
  runner->SetVelocity({0, 0, -5});
  StepPhysics(100);
  EXPECT_EQ(Rec(wall)->collisions, 1);
}

TEST_F(EventTest, AStaticCollidersLayerChangeIsSeenByMovingAndRestingBodies) {
  constexpr int GHOST = 11;
  ProjectSettings& s = ProjectSettings::Get();
  const auto saved = s.collides;
  s.collides[GHOST] &= ~1u;
  s.collides[0] &= ~(1u << GHOST);
  engine.reset();
  engine = std::make_unique<Engine>();
  PhysicsWorld::Get();
  s.collides = saved;

  // A wall that stops colliding while a body leans on it, and starts again.
  BoxCollider* wall = Box("Wall", {0, 1, 5}, {2, 2, 1});
  Rigidbody* leaner = Ball("Leaner", {0, 1, 4.2f}, 0.25f);
  StepPhysics(5);
  wall->gameObject()->SetLayer(GHOST);
  // At 0.1 a step, 60 steps lead from 4.2 to about 10.2 if the wall no longer counts.
  leaner->SetVelocity({0, 0, 5});
  StepPhysics(60);
  EXPECT_GT(leaner->transform()->position().z, 7.0f) << "through the ghost wall";
  // Resting inside the floor's volume when the floor becomes solid again.
  BoxCollider* floor = Box("Floor", {0, -0.5f, 20}, {4, 1, 4}, GHOST);
  Rigidbody* sitter = Ball("Sitter", {0, 0.4f, 20}, 0.5f, true);
  StepPhysics(30);
  EXPECT_LT(sitter->transform()->position().y, 0.0f) << "falls through while a ghost";
  sitter->SetUseGravity(false);
  sitter->SetVelocity(Vec3::zero);
  // Back to where it began: the floor's top is at y = 0 and the ball's lowest point at -0.1, so it
  // sits 0.1 deep. With no gravity and no velocity, only the floor turning solid can lift it.
  sitter->SetPosition({0, 0.4f, 20});
  floor->gameObject()->SetLayer(0);
  StepPhysics(30);
  EXPECT_GT(sitter->transform()->position().y, 0.45f) << "pushed out once the floor is solid";
}

TEST_F(EventTest, CallbacksSkipObjectsDestroyedEarlierInTheStep) {
  // Two obstacles touched in the same step by a ball that destroys itself on its first hit.
  struct OneShot : MonoBehaviour {
    // Points at a counter in the test, because the component is gone with its object by the time
    // the count is read.
    int* hits = nullptr;
    void OnCollisionEnter(const Collision&) override {
      ++*hits;
      Object::Destroy(gameObject());
    }
  };
  // The boxes leave a gap from x = -0.05 to 0.05. A ball of radius 0.5 coming down the middle
  // meets both inner edges in the same step.
  BoxCollider* left = Box("Left", {-0.3f, 1, 2}, {0.5f, 2, 1});
  BoxCollider* right = Box("Right", {0.3f, 1, 2}, {0.5f, 2, 1});
  AddRec(left);
  AddRec(right);
  GameObject* go = Make("Ball");
  go->transform()->SetPosition({0, 1, 0});
  go->AddComponent<SphereCollider>()->SetRadius(0.5f);
  auto* rb = go->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetVelocity({0, 0, 5});
  int hits = 0;
  auto shot = std::make_unique<OneShot>();
  // Set while the test still owns the component; after the move below, shot is empty.
  shot->hits = &hits;
  go->AddComponent(std::move(shot));
  StepPhysics(60);
  EXPECT_EQ(hits, 1);
  // Whichever box is served first hears the hit. By the second pair the ball is already destroyed,
  // so the other box hears nothing.
  EXPECT_EQ(Rec(left)->collisions + Rec(right)->collisions, 1);
}


// A body moved by MovePosition faster than a trigger is deep still passes through it:
// one entry and one exit on both sides, wherever the steps fall.
TEST_F(EventTest, AFastMoveThroughAThinTriggerEntersAndExitsOnce) {
  struct Case {
    const char* what;
    float depth;    // of the trigger, along the move
    float fromZ, perStep;  // where the body starts, how far it moves in one step
    int enters, exits;
    float endZ;  // where the moves stop
  };
  // The line is at z 5; the ball (radius 0.25) touches it from 4.75 - depth / 2 on.
  const Case cases[] = {
      {"slow through a deep line", 1.0f, 0.0f, 0.1f, 1, 1, 10},
      {"a step from 4.2 to 6.2 over a line 1 deep", 1.0f, 0.2f, 2.0f, 1, 1, 10},
      {"a step from 0.6 to 5.6 over a thin line", 0.05f, 0.6f, 5.0f, 1, 1, 20},
      {"stopping inside after a long step", 1.0f, 0.0f, 2.5f, 1, 0, 5},
      {"never reaching the line", 1.0f, 0.0f, 1.6f, 0, 0, 3},
  };
  // In the second case the ball stops at 0.2, 2.2, 4.2 and 6.2. At 4.2 its front is at 4.45, short
  // of the line's face at 4.5, and at 6.2 its back is at 5.95, past 5.5. No step ends in touch, so
  // the entry and exit must come from the path between.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BoxCollider* line = Trigger("Line", {0, 1, 5}, {4, 2, c.depth});
    Rigidbody* rb = Ball("Runner", {0, 1, c.fromZ});
    AddRec(rb);
    StepPhysics(1);
    for (float z = c.fromZ; z < c.endZ;) {
      // The last move is cut short to land exactly on endZ, which also ends the loop: 1.6 a step
      // towards 3 gives 1.6, then 3.
      z = std::min(z + c.perStep, c.endZ);
      rb->MovePosition({0, 1, z});
      StepPhysics(1);
    }
    // A few steps without a move give an exit that comes late time to arrive, and would show up a
    // second enter or exit.
    StepPhysics(3);
    EXPECT_NEAR(rb->position().z, c.endZ, 1e-3f);
    for (PhysicsRecorder* r : {Rec(line), Rec(rb)}) {
      EXPECT_EQ(r->enters, c.enters);
      EXPECT_EQ(r->exits, c.exits);
    }
    Object::DestroyImmediate(line->gameObject());
    Object::DestroyImmediate(rb->gameObject());
  }
}

// A move that a wall stops short never reaches the trigger behind the wall, and a body
// that starts inside a trigger is not entering it again when it leaves fast.
TEST_F(EventTest, ASweptMoveCountsOnlyTriggersItReallyCrossed) {
  Box("Wall", {0, 1, 3}, {4, 2, 0.5f});
  BoxCollider* behind = Trigger("Behind", {0, 1, 5}, {4, 2, 0.2f});
  BoxCollider* start = Trigger("Start", {0, 1, 0}, {4, 2, 1});
  Rigidbody* rb = Ball("Runner", {0, 1, 0});
  // The contact with the start trigger has to exist before the fast move, or leaving it could not
  // be told from crossing it.
  StepPhysics(1);
  ASSERT_EQ(Rec(start)->enters, 1);
  rb->MovePosition({0, 1, 10});
  StepPhysics(3);
  EXPECT_LT(rb->position().z, 3.0f);
  EXPECT_EQ(Rec(behind)->enters, 0) << "the wall stopped the move first";
  // The sweep begins inside this trigger, which must add no second enter. The ball ends near z =
  // 2.5, outside the trigger's far face at 0.5, so one exit follows.
  EXPECT_EQ(Rec(start)->log, (std::vector<std::string>{"enter Runner", "exit Runner"}));
}

}  // namespace
}  // namespace phonerun_test
