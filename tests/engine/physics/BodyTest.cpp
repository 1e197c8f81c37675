// Rigid bodies: gravity and rest, the force modes, explosions, swept moves, rotation
// locks, kinematic pushes, compound bodies and materials.
#include "PhysicsFixture.h"

using namespace engine;

namespace phonerun_test {

PR_REGISTER(PhysicsRecorder)

namespace {

// Adds nothing to PhysicsTest; it only gives these tests a suite name of their own.
class BodyTest : public PhysicsTest {};

TEST_F(BodyTest, BodyFallsAndRestsOnABox) {
  Ground();
  Rigidbody* ball = Ball("Ball", {0, 5, 0}, 0.5f, true);
  StepPhysics(50);
  EXPECT_LT(ball->transform()->position().y, 4.0f) << "gravity pulls it down";
  StepPhysics(200);
  // The centre comes to rest one radius above the ground's top face at y = 0. The tolerance leaves
  // room for a slight overlap or gap at the contact.
  EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.02f);
  EXPECT_NEAR(glm::length(ball->velocity()), 0.0f, 0.05f);
  EXPECT_NEAR(ball->position().y, ball->transform()->position().y, 1e-5f) << "the transform follows the body";
}

TEST_F(BodyTest, ForceModesChangeVelocityAsDocumented) {
  struct Case {
    ForceMode mode;
    float expected;  // velocity x after one step of 0.02 s, mass 2, vector (10, 0, 0)
  } cases[] = {
      {ForceMode::Force, 10 * DT / 2},
      {ForceMode::Acceleration, 10 * DT},
      {ForceMode::Impulse, 10.0f / 2},
      {ForceMode::VelocityChange, 10},
  };
  // With mass 2 the four results are 0.1, 0.2, 5 and 10 units per second. They lie far enough
  // apart that mixing up two modes, or leaving out the mass or the step length, fails the check.
  for (const Case& c : cases) {
    Rigidbody* rb = Ball("Body", {0, 10, 0});
    rb->SetMass(2);
    rb->AddForce(Vector3(10, 0, 0), c.mode);
    EXPECT_EQ(rb->velocity().x, 0.0f) << "applied in the next step";
    StepPhysics(1);
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
    StepPhysics(1);
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << "a force lasts one step";
    // The next case makes its body at the same place, so this one has to be gone before the next
    // step or the two would overlap.
    Object::DestroyImmediate(rb->gameObject());
  }
}

TEST_F(BodyTest, StopThenImpulseLeavesOnlyTheImpulse) {
  Rigidbody* rb = Ball("Body", {0, 10, 0});
  rb->SetVelocity({3, 3, 3});
  // Setting the velocity replaces the old one, so nothing of (3, 3, 3) may survive into the step.
  // The impulse waits for that step and then adds 4 along z, the body having mass 1.
  rb->SetVelocity(Vec3::zero);
  rb->AddForce({0, 0, 4}, ForceMode::Impulse);
  StepPhysics(1);
  EXPECT_NEAR(glm::length(rb->velocity() - Vector3(0, 0, 4)), 0.0f, 1e-4f);
}

TEST_F(BodyTest, ExplosionPushesAwayWithLinearFalloff) {
  const Vector3 centre(0, 10, 0);
  Rigidbody* near = Ball("Near", centre + Vector3(2, 0, 0));
  Rigidbody* far = Ball("Far", centre + Vector3(0, 0, -4));
  Rigidbody* outside = Ball("Outside", centre + Vector3(0, 6, 0));
  // Strength falls from 100 at the centre to 0 at radius 5: distance 2 gives 100 * (1 - 0.4) = 60,
  // distance 4 gives 20, and distance 6 is out of reach.
  for (Rigidbody* rb : {near, far, outside}) rb->AddExplosionForce(100, centre, 5, 0, ForceMode::VelocityChange);
  StepPhysics(1);
  EXPECT_NEAR(near->velocity().x, 100 * (1 - 2.0f / 5), 1e-3f);
  EXPECT_NEAR(far->velocity().z, -100 * (1 - 4.0f / 5), 1e-3f);
  // Taking away the x part leaves the sideways motion, which has to be zero for a push straight
  // along x.
  EXPECT_NEAR(glm::length(near->velocity() - Vector3(near->velocity().x, 0, 0)), 0.0f, 1e-3f) << "straight away from the centre";
  EXPECT_EQ(outside->velocity(), Vec3::zero) << "beyond the radius";
}

TEST_F(BodyTest, MovePositionGoesThereOrStopsAtAWall) {
  Rigidbody* free = Ball("Free", {-5, 1, 0}, 0.5f);
  Rigidbody* blocked = Ball("Blocked", {5, 1, 0}, 0.5f);
  BoxCollider* wall = Box("Wall", {5, 1, 3}, {2, 2, 1});  // near face at z = 2.5
  AddRec(blocked);
  AddRec(wall);
  free->MovePosition({-5, 1, 10});
  blocked->MovePosition({5, 1, 10});
  EXPECT_EQ(free->transform()->position().z, 0.0f) << "moves in the next physics step";
  StepPhysics(1);
  EXPECT_NEAR(free->transform()->position().z, 10.0f, 1e-4f);
  // The sweep stops when the ball's surface meets the wall: near face 2.5 less radius 0.5 puts the
  // centre at 2.0.
  EXPECT_NEAR(blocked->transform()->position().z, 2.0f, 0.01f);
  EXPECT_EQ(Rec(blocked)->collisions, 1) << "it touches the wall";
  EXPECT_EQ(Rec(wall)->collisions, 1);
  for (int i = 0; i < 10; ++i) {
    // From z = 2 each target is about 2.6, which puts the centre beyond the wall's near face. A
    // move that only looked at its end point could creep deeper every round. The contact never
    // breaks, so the collision count stays at 1.
    blocked->MovePosition(blocked->position() + Vector3(0, 0, 0.6f));
    StepPhysics(1);
  }
  EXPECT_LT(blocked->transform()->position().z, 2.01f) << "pushing on never gets through";
  EXPECT_EQ(Rec(blocked)->collisions, 1);
}

TEST_F(BodyTest, MovePositionSlidesAlongTheGroundItRestsOn) {
  Ground();
  Rigidbody* rb = Ball("Runner", {0, 0.5f, 0}, 0.5f, true);
  // Let the ball settle first, so that each sweep below starts in touch with the ground. If that
  // touch counted as a hit, the ball would stay where it is instead of covering 30 * 0.5 = 15
  // units.
  StepPhysics(20);
  for (int i = 0; i < 30; ++i) {
    rb->MovePosition(rb->position() + Vector3(0, 0, 0.5f));
    StepPhysics(1);
  }
  EXPECT_NEAR(rb->transform()->position().z, 15.0f, 0.05f);
  EXPECT_NEAR(rb->transform()->position().y, 0.5f, 0.03f);
}

TEST_F(BodyTest, FrozenRotationStaysFrozenUnderAnOffCentreImpulse) {
  for (bool frozen : {false, true}) {
    GameObject* go = Make("Box");
    go->transform()->SetPosition({0, 10, 0});
    go->AddComponent<BoxCollider>();
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetFreezeRotation(frozen);
    // The point lies (0.5, 0.5, 0) from the box's centre, so an impulse of 5 along z gives an
    // angular impulse of (2.5, -2.5, 0) as well as the straight push.
    rb->AddForceAtPosition({0, 0, 5}, {0.5f, 10.5f, 0}, ForceMode::Impulse);
    StepPhysics(10);
    const float angle = glm::angle(go->transform()->rotation());
    if (frozen) {
      EXPECT_NEAR(angle, 0.0f, 1e-5f);
      EXPECT_EQ(rb->angularVelocity(), Vec3::zero);
    } else {
      EXPECT_GT(angle, 0.1f) << "the same impulse turns a free body";
    }
    // Freezing rotation must not take anything from the straight motion: 5 on mass 1 gives about 5
    // units per second in both runs.
    EXPECT_GT(rb->velocity().z, 4.9f);
    Object::DestroyImmediate(go);
  }
}

TEST_F(BodyTest, UnfreezingLetsItTurnAgain) {
  GameObject* go = Make("Box");
  go->transform()->SetPosition({0, 10, 0});
  go->AddComponent<BoxCollider>();
  auto* rb = go->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetFreezeRotation(true);
  rb->SetAngularVelocity({0, 3, 0});
  StepPhysics(2);
  EXPECT_EQ(rb->angularVelocity(), Vec3::zero);
  rb->SetFreezeRotation(false);
  // Set again because the spin given while frozen was dropped, not kept for later. Two steps at 3
  // radians per second turn the box by 0.12, well above the 0.05 asked for below.
  rb->SetAngularVelocity({0, 3, 0});
  StepPhysics(2);
  EXPECT_NEAR(rb->angularVelocity().y, 3.0f, 0.05f);
  EXPECT_GT(glm::angle(go->transform()->rotation()), 0.05f);
}

TEST_F(BodyTest, KinematicBodyFollowsItsTransformAndPushes) {
  GameObject* pusher = Make("Pusher");
  pusher->transform()->SetPosition({0, 1, -2});
  pusher->AddComponent<BoxCollider>();
  auto* k = pusher->AddComponent<Rigidbody>();
  k->SetIsKinematic(true);
  Rigidbody* ball = Ball("Ball", {0, 1, 0}, 0.5f);
  for (int i = 0; i < 30; ++i) {
    // Each target builds on the transform, so the transform must have followed the previous step.
    // Thirty moves of 0.1 go from z = -2 to 1, through the place where the ball started.
    k->MovePosition(pusher->transform()->position() + Vector3(0, 0, 0.1f));
    StepPhysics(1);
  }
  EXPECT_NEAR(pusher->transform()->position().z, 1.0f, 1e-4f) << "kinematic moves are not stopped";
  EXPECT_GT(ball->transform()->position().z, 1.4f) << "the ball was pushed ahead";
}

TEST_F(BodyTest, CollidersOnChildrenMoveAndCollideWithTheBody) {
  Ground();
  GameObject* phone = Make("Phone");
  phone->transform()->SetPosition({0, 3, 0});
  auto* rb = phone->AddComponent<Rigidbody>();
  rb->SetFreezeRotation(true);
  GameObject* model = Make("Model", phone->transform());
  // The capsule's centre is 0.5 above the phone and half its height is 0.5, so its foot is level
  // with the phone's origin.
  model->transform()->SetLocalPosition({0, 0.5f, 0});
  auto* capsule = model->AddComponent<CapsuleCollider>();
  capsule->SetRadius(0.2f);
  capsule->SetHeight(1.0f);
  AddRec(capsule);
  phone->AddComponent<PhysicsRecorder>();
  EXPECT_EQ(capsule->attachedRigidbody(), rb);
  StepPhysics(150);
  EXPECT_NEAR(phone->transform()->position().y, 0.0f, 0.02f) << "the capsule's foot rests on the ground";
  EXPECT_EQ(Rec(capsule)->collisions, 1);
  EXPECT_EQ(phone->GetComponent<PhysicsRecorder>()->collisions, 1) << "the body's object hears it too";

  // The capsule grows at run time: the phone stands taller on it.
  capsule->SetHeight(2.0f);
  StepPhysics(100);
  // The capsule's centre stays 0.5 above the phone while its half height grows from 0.5 to 1. The
  // foot is now 0.5 below the origin, which lifts the phone by as much.
  EXPECT_NEAR(phone->transform()->position().y, 0.5f, 0.03f);
}

TEST_F(BodyTest, RemovingTheRigidbodyLeavesAStaticCollider) {
  Rigidbody* rb = Ball("Ball", {0, 5, 0}, 0.5f, true);
  GameObject* go = rb->gameObject();
  StepPhysics(10);
  const float y = go->transform()->position().y;
  // Only the component goes. The object was fetched beforehand because rb must not be used after
  // this.
  Object::DestroyImmediate(rb);
  StepPhysics(10);
  EXPECT_EQ(go->transform()->position().y, y);
  RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast({0, 10, 0}, Vec3::down, hit));
  EXPECT_EQ(hit.collider, go->GetComponent<SphereCollider>());
  EXPECT_EQ(hit.rigidbody(), nullptr);
}

TEST_F(BodyTest, ASleepingBodyFallsWhenWhatItRestsOnGoesAway) {
  struct Case {
    const char* what;
    void (*remove)(BoxCollider* shelf);
  } cases[] = {
      {"destroyed", [](BoxCollider* s) { Object::Destroy(s->gameObject()); }},
      {"switched off", [](BoxCollider* s) { s->SetEnabled(false); }},
      {"moved away", [](BoxCollider* s) { s->transform()->SetPosition({30, 5, 0}); }},
  };
  for (const Case& c : cases) {
    // Held as a Ref because the first case destroys the shelf; the check at the end of the loop
    // relies on it reading as empty then. The shelf's top is at y = 5, so a ball of radius 0.5 at
    // 5.5 starts just touching it.
    Ref<BoxCollider> shelf = Box("Shelf", {0, 4.5f, 0}, {2, 1, 2});
    Rigidbody* ball = Ball("Ball", {0, 5.5f, 0}, 0.5f, true);
    StepPhysics(200);
    // A body still awake would fall anyway and prove nothing about waking, so the case stops here
    // unless the ball is asleep.
    ASSERT_TRUE(ball->IsSleeping()) << c.what;
    c.remove(shelf);
    StepPhysics(30);
    EXPECT_LT(ball->transform()->position().y, 4.0f) << c.what;
    Object::DestroyImmediate(ball->gameObject());
    if (shelf) Object::DestroyImmediate(shelf->gameObject());
    StepPhysics(1);
  }
}

TEST_F(BodyTest, FrictionOfASharedMaterialChangesAtRunTime) {
  PhysicMaterial ice;
  ice.SetDynamicFriction(0);
  ice.SetFrictionCombine(PhysicMaterialCombine::Minimum);
  auto slide = [&](float friction) {
    BoxCollider* ground = Ground();
    ground->SetSharedMaterial(&ice);
    GameObject* go = Make("Block");
    go->transform()->SetPosition({0, 0.5f, 0});
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSharedMaterial(&ice);
    auto* rb = go->AddComponent<Rigidbody>();
    StepPhysics(5);
    // Changed while the block already rests on the ground, so the contact in progress has to pick
    // up the new value. The second run shows this: it starts with the 0 left by the first and
    // switches to 1.
    ice.SetDynamicFriction(friction);
    rb->SetVelocity({0, 0, 5});
    StepPhysics(100);
    const float z = go->transform()->position().z;
    Object::DestroyImmediate(go);
    Object::DestroyImmediate(ground->gameObject());
    return z;
  };
  const float onIce = slide(0);
  const float onRubber = slide(1);
  // 100 steps are 2 seconds, so 5 units per second cover about 10 units when nothing slows the
  // block.
  EXPECT_GT(onIce, 9.5f) << "no friction: it slides on";
  EXPECT_LT(onRubber, 2.0f) << "friction 1: it stops within the expected 1.3 units";
}

}  // namespace
}  // namespace phonerun_test

namespace phonerun_test {
namespace {

// Scaling a body's one sphere or box (a fire ball shrinking away) resizes the shape
// it collides with: resting on the ground it settles at its new size, a ray from
// above meets its new top, and its inertia follows (a half-size ball still rolls).
TEST_F(BodyTest, ScaledSphereAndBoxCollideAtTheirNewSize) {
  Ground();
  struct Case {
    const char* what;
    bool sphere;
  } cases[] = {{"sphere", true}, {"box", false}};
  float x = -6;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The objects are not removed between cases, so the sphere stands at x = -2 and the box at x =
    // 2, clear of each other.
    x += 4;
    engine::GameObject* go = Make(c.what);
    go->transform()->SetPosition({x, 0.5f, 0});
    if (c.sphere) go->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
    else go->AddComponent<engine::BoxCollider>()->SetSize({1, 1, 1});
    auto* rb = go->AddComponent<engine::Rigidbody>();
    StepPhysics(20);
    ASSERT_NEAR(rb->position().y, 0.5f, 0.03f);
    for (int i = 1; i <= 10; ++i) {  // shrink step by step to half size, as a tween does
      go->transform()->SetLocalScale(engine::Vector3(1.0f - 0.05f * static_cast<float>(i)));
      StepPhysics(1);
    }
    StepPhysics(60);
    EXPECT_NEAR(rb->position().y, 0.25f, 0.03f) << "it settles on the ground at half size";
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({x, 5, 0}, Vec3::down, hit));
    // The top is twice the half size: 2 * 0.25 = 0.5. A shape left at its old size would be hit
    // near 1.0.
    EXPECT_NEAR(hit.point.y, 0.5f, 0.03f) << "the ray meets its new top";
  }
}

}  // namespace
}  // namespace phonerun_test
