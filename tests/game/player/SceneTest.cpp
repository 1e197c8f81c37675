/*
 * Loads the game's own scene instead of the fixture's hand-built one, checks the references that
 * join phone, camera rig and pan controller, then plays one drag through them from touch to
 * resting place.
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
  // The order matters: character() reads through player(), and camera() through cam(), so each
  // owner is checked before what hangs from it.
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
  ASSERT_EQ(pan->movables().size(), 1u);
  EXPECT_EQ(pan->movables()[0].get(), player());
  EXPECT_NEAR(glm::length(cam()->transform()->position() -
                          (character()->transform()->position() + cam()->cameraFollow->followOffset)),
              0.0f, 1e-3f)
      << "the map's reset put the rig behind the phone";

  game()->SetState(States::Playing);
  StepFrames(5);
  input().PushDown(0, {234, 300});
  Step();
  input().PushMove(0, {180, 300});
  Step();
  input().PushMove(0, {150, 300});
  Step();
  // The finger went left, from column 234 to 150, so the target has to be on the negative side.
  EXPECT_LT(character()->destination.x, -0.5f);
  StepSeconds(0.5f);
  const engine::Vector3 p = character()->transform()->position();
  EXPECT_NEAR(camera()->WorldToScreenPoint({p.x, player()->basePos.y, p.z}).x, 150.0f, 2.0f)
      << "the phone came to rest under the finger";
  EXPECT_GT(p.z, 10.0f);
  input().PushUp(0, {150, 300});
  Step();
}

}  // namespace
