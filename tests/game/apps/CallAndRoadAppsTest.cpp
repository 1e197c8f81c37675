// The president's call, GPS, landscape and shape apps on the game scene: what the call
// shows and when, where the nuke falls and what its blast breaks, side roads that
// rise inert and take the phone afterwards, the wider road and camera range, and the
// phone's new shape.
#include "AppsFixture.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "game/apps/BtCallPresident.h"
#include "game/apps/Nuke.h"
#include "game/apps/Standalone_CallPresident.h"
#include "game/player/CameraFollow.h"
#include "game/world/SideRoad.h"

namespace phonerun_test {
namespace {

using Tovrin::BtApp;

class CallAndRoadApps : public AppsTest {
 protected:
  // Passes a gate and returns the last button in child order, which is the app just taken. The
  // result is null when the phone has no button.
  BtApp* Take(const std::string& app) {
    TakeFromGate(app);
    Wait(0.6f);
    return Buttons().empty() ? nullptr : Buttons().back();
  }
  // The search includes inactive objects. It gives null when no call is under way, so callers
  // check the result before using it.
  Tovrin::Standalone_CallPresident* Call() const {
    return character()->GetComponentInChildren<Tovrin::Standalone_CallPresident>(true);
  }
  // The shape is read from the character's first child, not from the character's own transform.
  engine::Vector3 PhoneScale() const { return character()->transform()->GetChild(0)->localScale(); }
};

// The waits follow one clock from the tap: 0.4 s shows the icon, 0.55 s the answer and the bomb,
// 0.95 s finds the blast done, 2.15 s is past the end of the call, and 7.75 s is past the bomb's
// end at 0.55 + 7 = 7.55 s. Changing one wait shifts every later check.
TEST_F(CallAndRoadApps, TheCallPopsItsPicturesInTurnAndTheNukeBreaksWhatIsAroundTheNearestObstacleAhead) {
  Boot();
  Play();
  BtApp* call = Take("CallPresident");
  ASSERT_NE(dynamic_cast<Tovrin::BtCallPresident*>(call), nullptr);
  // A block just ahead (reserved by a chat character: the call ignores that), one beside
  // it in the blast, one behind the phone within the blast, one far ahead.
  engine::Ref<engine::GameObject> target(Obstacle({0, 0, 1.5f}));
  engine::Ref<engine::GameObject> beside(Obstacle({2.3f, 0, 2.0f}));
  // Measured from the target, the block beside it is about 2.4 units away, this one about 3.1 and
  // the far one 28.5. The phone itself stands only 1.5 away, which is why the state is checked
  // after the blast.
  engine::Ref<engine::GameObject> behind(Obstacle({1.5f, 0, -1.2f}));
  engine::Ref<engine::GameObject> far(Obstacle({0, 0, 30.0f}));
  target->GetComponent<Tovrin::Obstacles>()->isTargeted = true;
  Tap(call);
  Tovrin::Standalone_CallPresident* scene = Call();
  ASSERT_NE(scene, nullptr);
  // The reference turns false once the call is destroyed; the raw pointer could not tell, and must
  // not be followed after that.
  engine::Ref<Tovrin::Standalone_CallPresident> alive(scene);
  EXPECT_TRUE(scene->_BubbleAskRedButton->activeSelf()) << "the ask bubble first";
  EXPECT_FALSE(scene->_presidentIcon->activeSelf());
  Wait(0.4f);
  EXPECT_TRUE(scene->_presidentIcon->activeSelf());
  EXPECT_FALSE(scene->_presidentAnswerBubble->activeSelf());
  EXPECT_EQ(CountInMap<Tovrin::Nuke>(), 0);
  Wait(0.15f);
  EXPECT_TRUE(scene->_presidentAnswerBubble->activeSelf()) << "the answer at 0.55 s";
  ASSERT_EQ(CountInMap<Tovrin::Nuke>(), 1) << "and the bomb with it";
  EXPECT_TRUE(target) << "still falling";
  Wait(0.4f);
  EXPECT_TRUE(scene->_presidentAnswerText->activeSelf());
  EXPECT_FALSE(target);
  EXPECT_FALSE(beside);
  EXPECT_FALSE(behind) << "behind the phone, yet in the blast";
  EXPECT_TRUE(far);
  EXPECT_EQ(state(), Tovrin::States::Playing) << "the phone is no obstacle";
  // One hit effect for each of the three broken blocks, and none for the phone.
  EXPECT_EQ(CountNamed("NukeHit"), 3);
  Wait(1.2f);
  EXPECT_FALSE(alive) << "the call ends after 2 s";
  Wait(5.6f);
  EXPECT_EQ(CountInMap<Tovrin::Nuke>(), 0) << "the bomb goes 7 s after it was dropped";
}

TEST_F(CallAndRoadApps, WithNothingAheadTheCallPlaysToItsEndWithoutABomb) {
  Boot();
  Play();
  BtApp* call = Take("CallPresident");
  // The only block on the list lies behind the phone, so the call has no target.
  engine::Ref<engine::GameObject> behind(Obstacle({2.3f, 0, -5.0f}));
  Tap(call);
  engine::Ref<Tovrin::Standalone_CallPresident> scene(Call());
  ASSERT_TRUE(scene);
  Wait(1.0f);
  EXPECT_EQ(CountInMap<Tovrin::Nuke>(), 0);
  // Brings the total to 2.1 s, just past the 2 s the call lasts.
  Wait(1.1f);
  EXPECT_FALSE(scene);
  EXPECT_TRUE(behind);
}

TEST_F(CallAndRoadApps, LeavingTheRunBeforeTheAnswerEndsTheCallAndDropsNothing) {
  Boot();
  Play();
  BtApp* call = Take("CallPresident");
  Obstacle({0, 0, 10.0f});
  Tap(call);
  engine::Ref<Tovrin::Standalone_CallPresident> scene(Call());
  ASSERT_TRUE(scene);
  Wait(0.3f);
  // The run is lost at about 0.3 s, before the bomb would drop at 0.55 s. The wait of 0.5 s
  // further down carries the clock past that moment, so a drop that was still pending would be
  // seen.
  game()->Lose();
  Step();
  EXPECT_FALSE(scene);
  Wait(0.5f);
  EXPECT_EQ(CountInMap<Tovrin::Nuke>(), 0);
}

TEST_F(CallAndRoadApps, TheCallFloatsUprightAtThePhonesTopWhileThePhoneFlips) {
  Boot();
  Play();
  Tap(Take("CallPresident"));
  Tovrin::Standalone_CallPresident* scene = Call();
  ASSERT_NE(scene, nullptr);
  // Rotation is unfrozen so that the body can turn on all its axes.
  character()->rb->SetFreezeRotation(false);
  for (int i = 0; i < 20; ++i) {
    // Each axis turns by its own step, so the frames run through mixed tilts; frame 10, for
    // example, is set to 170, 90 and 230 degrees. The call is compared with where PhoneTop is
    // after the step, not with the angles set here.
    character()->transform()->SetRotation(engine::EulerToQuat({i * 17.0f, i * 9.0f, i * 23.0f}));
    Step();
    const engine::Vector3 up = scene->transform()->up();
    EXPECT_NEAR(up.y, 1.0f, 1e-4f) << "frame " << i;
    EXPECT_NEAR(engine::Distance(scene->transform()->position(), character()->PhoneTop->transform()->position()), 0.0f,
                1e-4f);
  }
}

TEST_F(CallAndRoadApps, SideRoadsRiseInertForASecondAndTakeThePhoneOnceUp) {
  Boot(10);  // the GPS's own level: a side road waits below the road at z 204
  Play();
  ASSERT_FALSE(map()->sideroads.empty());
  engine::GameObject* group = map()->sideroads[0].get();
  ASSERT_FALSE(group->activeSelf()) << "hidden until the app";
  Tap(Take("GPS"));
  EXPECT_EQ(Plays("GPS"), 1u);
  EXPECT_TRUE(group->activeSelf());
  Tovrin::SideRoad* road = group->GetComponentInChildren<Tovrin::SideRoad>(true);
  ASSERT_NE(road, nullptr);
  EXPECT_FALSE(road->GetComponent<engine::BoxCollider>()->enabled()) << "inert while rising";
  // The phone runs through the entry while the road rises: it is not taken.
  const engine::Vector3 entry = road->transform()->TransformPoint(road->GetComponent<engine::BoxCollider>()->center());
  // Puts the phone 3 units before the entry and sends it forward. The body, the transform and the
  // destination are all moved, so that none of them still holds the old place.
  auto runAt = [&] {
    const engine::Vector3 from(entry.x, 0.0f, entry.z - 3.0f);
    character()->rb->SetPosition(from);
    character()->transform()->SetPosition(from);
    character()->destination = from;
    character()->runSpeed = 25.0f;
  };
  runAt();
  // At 25 units a second, 0.4 s covers about 10 units: from 3 before the entry to about 7 past it,
  // well over the 2 asked for below.
  Wait(0.4f);
  EXPECT_GT(phone().z, entry.z + 2.0f) << "ran through";
  // A ride shows as canUseApps turning false, which is also what the last check of this test waits
  // for.
  EXPECT_TRUE(player()->canUseApps) << "no ride on a rising road";
  EXPECT_LT(group->transform()->position().y, -0.5f);
  character()->runSpeed = 0.0f;
  // With the 0.4 s above this makes 1.1 s, just over the second that the rise takes.
  Wait(0.7f);
  EXPECT_FLOAT_EQ(group->transform()->position().y, -0.5f);
  EXPECT_TRUE(road->GetComponent<engine::BoxCollider>()->enabled());
  // Up, the deck starts at the road's own level, where a player sees it.
  engine::MeshRenderer* ramp = nullptr;
  for (engine::MeshRenderer* r : group->GetComponentsInChildren<engine::MeshRenderer>())
    if (r->gameObject()->name == "Deck0") ramp = r;
  ASSERT_NE(ramp, nullptr);
  EXPECT_GT(ramp->worldBounds().min.y, -0.4f) << "the ramp's low end meets the road, not under it";
  // The same run as before, so the only difference is that the road is now up and its collider
  // enabled.
  runAt();
  EXPECT_TRUE(StepUntil([&] { return !player()->canUseApps; }, 0.4f)) << "once up, the road takes the phone";
}

TEST_F(CallAndRoadApps, ALevelWithoutSideRoadsOnlyHearsTheGPS) {
  Boot();
  Play();
  ASSERT_TRUE(map()->sideroads.empty());
  Tap(Take("GPS"));
  EXPECT_EQ(Plays("GPS"), 1u);
}

// Two uses add 1.3 to the road's width, and half of that, 0.65, goes to each side. The curb and
// both camera limits therefore move by 0.65, not by 1.3.
TEST_F(CallAndRoadApps, TwoLandscapesWidenTheRoadAndTheCameraRangeAndTheNextLevelRestoresThem) {
  Boot();
  Play();
  Tovrin::CameraFollow* follow = Tovrin::TRBehaviour::cam()->cameraFollow.get();
  const engine::Vector3 minP = follow->minP, maxP = follow->maxP;
  const float groundX = map()->ground->localScale().x;
  engine::Transform* curb = map()->transform()->Find("Decor/CurbR");
  ASSERT_NE(curb, nullptr);
  const float curbX = curb->position().x;
  BtApp* landscape = Take("Landscape");
  Tap(landscape);
  EXPECT_EQ(Plays("Landscape"), 1u);
  // The same button is tapped again, so its cooldown has to run out first.
  Wait(1.1f);
  Tap(landscape);
  Wait(1.1f);
  EXPECT_NEAR(map()->ground->localScale().x, groundX + 1.3f, 1e-4f);
  EXPECT_NEAR(curb->position().x, curbX + 0.65f, 1e-3f) << "the curb moves out with the road's edge";
  EXPECT_NEAR(follow->minP.x, minP.x - 0.65f, 1e-4f);
  EXPECT_NEAR(follow->maxP.x, maxP.x + 0.65f, 1e-4f);
  EXPECT_EQ(follow->minP.z, minP.z) << "sideways only";
  game()->SetState(Tovrin::States::Home);
  Step();
  // The live limits minP and maxP return to minPos and maxPos, so a widening does not carry over
  // into the next level.
  EXPECT_EQ(follow->minP, follow->minPos);
  EXPECT_EQ(follow->maxP, follow->maxPos);
  // The ground is looked up through map() again, because the level may have been replaced; the
  // curb pointer from before is not used any more.
  EXPECT_FLOAT_EQ(map()->ground->localScale().x, groundX) << "a new level, its own road";
}

// Half the phone's width as a ray from the side finds its collider.
float ColliderHalfWidth() {
  // The ray starts 5 units to the right at a height of 0.4 and goes left, so it meets the right
  // side of the phone. Only the Player layer counts, and a miss gives 0, which fails the width
  // checks.
  const engine::Vector3 c = Tovrin::TRBehaviour::player()->character->transform()->position();
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(c + engine::Vector3(5, 0.4f, 0), engine::Vec3::left, hit, 10.0f,
                                engine::LayerMask::GetMask({"Player"})))
    return 0.0f;
  return hit.point.x - c.x;
}

TEST_F(CallAndRoadApps, AShapeIsANewRandomSizeOnEachAxisThatTheColliderFollowsUntilTheLevelReset) {
  Boot();
  Play();
  const float width = ColliderHalfWidth();
  ASSERT_NEAR(width, 0.2f, 0.02f);
  BtApp* shape = Take("Shape");
  engine::Vector3 last = PhoneScale();
  for (int use = 0; use < 3; ++use) {
    // Each round takes a new shape from the same button, and the wait of 1.1 s lets it become
    // ready for the next.
    Tap(shape);
    Wait(1.1f);
    const engine::Vector3 s = PhoneScale();
    for (int a = 0; a < 3; ++a) {
      EXPECT_GE(s[a], 0.25f);
      EXPECT_LE(s[a], 1.5f);
    }
    EXPECT_GT(engine::Distance(s, last), 1e-3f) << "a shape other than the current one";
    // The width follows the larger of the x and z scales: with 0.5 on x and 1.2 on z, a half width
    // of 0.2 becomes 0.24, although the phone is narrower on x.
    EXPECT_NEAR(ColliderHalfWidth(), width * std::max(s.x, s.z), 0.03f) << "the collider takes the shape";
    last = s;
  }
  EXPECT_EQ(Plays("Shape"), 3u);
  game()->SetState(Tovrin::States::Home);
  Step();
  EXPECT_EQ(PhoneScale(), engine::Vec3::one);
}

}  // namespace
}  // namespace phonerun_test
