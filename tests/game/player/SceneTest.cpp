/*
 * Starts the whole game from its authored scene and checks that the phone, camera rig, skins and
 * pan controller found each other, then steers one run by touch to show that the links work.
 */
#include <gtest/gtest.h>

#include "game/player/PanController.h"
#include "game/player/PlayerFixture.h"

using namespace Tovrin;
using phonerun_test::PlayerTest;

namespace {

// The authored game scene, as the application starts it.
TEST_F(PlayerTest, TheGameSceneWiresThePhoneTheRigAndTheTouchesTogether) {
  StartGame();
  StepFrames(3);
  ASSERT_NE(player(), nullptr);
  ASSERT_NE(cam(), nullptr);
  ASSERT_NE(character(), nullptr);
  ASSERT_NE(camera(), nullptr);
  EXPECT_TRUE(player()->transform()->IsChildOf(game()->transform())) << "the touches reach movables under the game";
  EXPECT_EQ(cam()->cameraFollow->followTarget.get(), character()->transform());
  ASSERT_NE(skins(), nullptr);
  EXPECT_TRUE(skins()->GetModel()->activeInHierarchy());
  auto* pan = game()->gameObject()->GetComponentInChildren<PanController>();
  ASSERT_NE(pan, nullptr);
  // The player must be the one movable registered, so that a drag reaches it and nothing else.
  ASSERT_EQ(pan->movables().size(), 1u);
  EXPECT_EQ(pan->movables()[0].get(), player());
  EXPECT_NEAR(glm::length(cam()->transform()->position() -
                          (character()->transform()->position() + cam()->cameraFollow->followOffset)),
              0.0f, 1e-3f)
      << "the map's reset put the rig behind the phone";

  game()->SetState(States::Playing);
  StepFrames(5);
  const float expectedX = GroundUnder(100).x;
  input().PushDown(0, {234, 300});
  Step();
  input().PushMove(0, {180, 300});
  Step();
  // The ground point is taken again right before the deciding move, because the running phone and
  // its camera have moved since the first reading; the earlier value only proves that column 100
  // lies to the left.
  const float x = GroundUnder(100).x;
  input().PushMove(0, {100, 300});
  Step();
  EXPECT_LT(expectedX, -0.5f);
  EXPECT_NEAR(character()->destination.x, x, 1e-3f);
  StepSeconds(0.5f);
  EXPECT_NEAR(character()->transform()->position().x, x, 0.1f);
  EXPECT_GT(character()->transform()->position().z, 10.0f);
  input().PushUp(0, {100, 300});
  Step();
}

}  // namespace
