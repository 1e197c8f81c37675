// Animators: parameters and transitions, triggers consumed once, speed 0 freezing
// the pose, Rebind restoring defaults, curve sampling, assets read from JSON, and
// colliders following what is animated.
#include <filesystem>
#include <fstream>

#include "EngineFixture.h"
#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/resources/Resources.h"

using namespace engine;

namespace {

// Builds a curve in one expression, so a clip's curves can be written as a list. An empty path
// means the animator's own object, and "Body" its child of that name.
AnimationCurve Curve(std::string path, AnimProperty p, std::vector<Keyframe> keys,
                     CurveInterpolation i = CurveInterpolation::Linear) {
  AnimationCurve c;
  c.path = std::move(path);
  c.property = p;
  c.keys = std::move(keys);
  c.interpolation = i;
  return c;
}

// Gives each test a fresh phone with a child body and a three-state controller. Idle moves the
// root, Run scales the child and Hit turns the root, so a test can tell from the transforms which
// clip has been at work. The clips and controller are members because the states and the animator
// refer to them by address. Tests may edit them freely, since the next test builds its own.
class AnimatorTest : public phonerun_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    bob.name = "Bob";
    bob.length = 1;
    // A triangle wave: y climbs from 0 to 1 in half a second and falls back, so at 0.25 s it is
    // 0.5.
    bob.curves = {Curve("", AnimProperty::LocalPosition, {{0, {0, 0, 0}}, {0.5f, {0, 1, 0}}, {1, {0, 0, 0}}})};
    grow.name = "Grow";
    grow.loop = false;
    grow.curves = {Curve("Body", AnimProperty::LocalScale, {{0, {1, 1, 1}}, {1, {2, 2, 2}}})};
    spin.name = "Spin";
    spin.loop = false;
    spin.curves = {Curve("", AnimProperty::LocalRotation, {{0, {0, 0, 0}}, {0.5f, {0, 90, 0}}})};

    ctrl.parameters = {{"Run", AnimatorControllerParameterType::Bool, 0, 0, false},
                       {"Hit", AnimatorControllerParameterType::Trigger, 0, 0, false},
                       {"Power", AnimatorControllerParameterType::Float, 0.5f, 0, false}};
    ctrl.states = {{"Idle", &bob, 1}, {"Run", &grow, 1}, {"Hit", &spin, 1}};
    // Each entry reads from, to, conditions, whether it waits for an exit time, that exit time,
    // and the blend duration. The exit time counts in clip lengths: Hit's 1.0 on the 0.5 s Spin
    // clip means 0.5 s after entry. Tests change entries 0 and 2 by index, so keep the order.
    ctrl.transitions = {
        {"Idle", "Run", {{"Run", AnimatorConditionMode::If, 0}}, false, 1, 0},
        {"Run", "Idle", {{"Run", AnimatorConditionMode::IfNot, 0}}, false, 1, 0},
        {"Any", "Hit", {{"Hit", AnimatorConditionMode::If, 0}}, false, 1, 0},
        {"Hit", "Idle", {}, true, 1.0f, 0},
    };
    go = Make("Phone");
    body = Make("Body", go->transform())->transform();
    anim = go->AddComponent<Animator>();
    anim->runtimeAnimatorController = &ctrl;
  }
  AnimationClip bob, grow, spin;
  AnimatorController ctrl;
  GameObject* go = nullptr;
  Transform* body = nullptr;
  Animator* anim = nullptr;
};

TEST_F(AnimatorTest, BoolParameterSwitchesStatesAndTheirClipsPlay) {
  StepSeconds(0.25f);
  EXPECT_TRUE(anim->IsInState("Idle"));
  EXPECT_NEAR(go->transform()->localPosition().y, 0.5f, 0.05f);
  anim->SetBool("Run", true);
  EXPECT_TRUE(anim->GetBool("Run"));
  StepSeconds(0.5f);
  EXPECT_TRUE(anim->IsInState("Run"));
  // Half a second into Grow, halfway from 1 to 2.
  EXPECT_NEAR(body->localScale().x, 1.5f, 0.05f);
  // Grow does not loop: it holds its last key; Idle's bob returns to its default.
  StepSeconds(2.0f);
  EXPECT_NEAR(body->localScale().x, 2.0f, 1e-4f);
  EXPECT_EQ(go->transform()->localPosition(), Vector3(0, 0, 0));
  anim->SetBool("Run", false);
  // One step is enough, as the transition has no blend duration.
  Step();
  EXPECT_TRUE(anim->IsInState("Idle"));
  EXPECT_EQ(body->localScale(), Vector3(1, 1, 1));
}

TEST_F(AnimatorTest, TriggerIsConsumedByOneTransition) {
  Step();
  anim->SetTrigger("Hit");
  Step();
  EXPECT_TRUE(anim->IsInState("Hit"));
  // Hit returns to Idle at its exit time and does not fire again by itself.
  StepSeconds(0.6f);
  // 0.6 s is past the end of the 0.5 s Spin clip.
  EXPECT_TRUE(anim->IsInState("Idle"));
  StepSeconds(1.0f);
  EXPECT_TRUE(anim->IsInState("Idle"));
  // A trigger no transition takes stays set until one does.
  anim->Play("Run");
  // Play alone would not hold the state: with Run false, the transition from Run to Idle would be
  // taken.
  anim->SetBool("Run", true);
  anim->SetTrigger("Hit");
  // Must come before the next step, because from Any the waiting trigger would be taken straight
  // out of Run.
  ctrl.transitions[2].from = "Idle";  // Hit only from Idle now
  StepFrames(5);
  EXPECT_TRUE(anim->IsInState("Run"));
  anim->SetBool("Run", false);
  // Two steps leave room for two transitions, Run to Idle and then Idle to Hit on the trigger set
  // earlier.
  StepFrames(2);
  EXPECT_TRUE(anim->IsInState("Hit"));
}

TEST_F(AnimatorTest, SpeedZeroFreezesThePoseAndUpdateZeroWritesIt) {
  StepSeconds(0.25f);
  const float y = go->transform()->localPosition().y;
  anim->speed = 0;
  StepSeconds(1.0f);
  EXPECT_EQ(go->transform()->localPosition().y, y);
  // Moved by hand, then re-evaluated with zero time: the pose comes back.
  go->transform()->SetLocalPosition({5, 5, 5});
  // Zero time leaves the clip where it was but still writes its pose, which overrides the position
  // set by hand.
  anim->Update(0);
  EXPECT_EQ(go->transform()->localPosition().y, y);
  anim->speed = 2;
  StepSeconds(0.125f);
  // At double speed 0.125 s plays 0.25 s of the clip, from about 0.25 s to the peak at 0.5 s, so y
  // gains 0.5.
  EXPECT_NEAR(go->transform()->localPosition().y, y + 0.5f, 0.05f);
}

TEST_F(AnimatorTest, DisabledAnimatorLeavesItsTransformsAlone) {
  StepSeconds(0.25f);
  anim->SetEnabled(false);
  // Read after disabling, so the comparison covers just the frames that follow.
  const Vector3 p = go->transform()->localPosition();
  StepSeconds(0.5f);
  EXPECT_EQ(go->transform()->localPosition(), p);
}

TEST_F(AnimatorTest, RebindRestoresParametersStateAndPose) {
  body->SetLocalScale({1, 1, 1});
  anim->SetBool("Run", true);
  anim->SetFloat("Power", 3);
  StepSeconds(0.5f);
  ASSERT_TRUE(anim->IsInState("Run"));
  // Makes sure there is a changed pose to undo; Grow should be near 1.5 by now.
  ASSERT_GT(body->localScale().x, 1.2f);
  anim->Rebind();
  // No step runs between Rebind and these checks, so parameters, state and scale must be back as
  // soon as it returns. Power goes back to the controller's default of 0.5, not to zero.
  EXPECT_FALSE(anim->GetBool("Run"));
  EXPECT_FLOAT_EQ(anim->GetFloat("Power"), 0.5f);
  EXPECT_TRUE(anim->IsInState("Idle"));
  EXPECT_EQ(body->localScale(), Vector3(1, 1, 1));
  // Idle is evaluated at its very start, where Bob's first key is the origin.
  anim->Update(0);
  EXPECT_EQ(go->transform()->localPosition(), Vector3(0, 0, 0));
}

TEST_F(AnimatorTest, CrossFadeBlendsTheTwoStates) {
  // Edits the Idle to Run transition in place; the animator sees it through its pointer to the
  // controller.
  ctrl.transitions[0].duration = 0.5f;
  StepFrames(1);
  anim->SetBool("Run", true);
  StepSeconds(0.25f);
  EXPECT_TRUE(anim->isInTransition());
  // Halfway: half of Grow's scale on top of the default.
  EXPECT_GT(body->localScale().x, 1.0f);
  // After 0.25 s Grow alone would give 1.25. Half weight over the default of 1 gives about 1.125,
  // so staying below 1.25 shows that the blend is at work.
  EXPECT_LT(body->localScale().x, 1.25f);
  StepSeconds(0.5f);
  EXPECT_FALSE(anim->isInTransition());
}

TEST_F(AnimatorTest, CurvesSampleLinearSmoothAndConstant) {
  struct Case {
    CurveInterpolation interp;
    float t;
    float expected;
  };
  // The curve runs from 0 to 4 in one second. Times outside the keys hold the nearest one: -1
  // gives 0 and 3 gives 4. Constant keeps the earlier key until the next is reached, so 0.9 is
  // still 0. Smooth is sampled at its ends and middle, where it meets the straight line.
  const std::vector<Case> cases = {
      {CurveInterpolation::Linear, -1, 0},   {CurveInterpolation::Linear, 0.25f, 1},  {CurveInterpolation::Linear, 3, 4},
      {CurveInterpolation::Constant, 0.9f, 0}, {CurveInterpolation::Smooth, 0, 0},  {CurveInterpolation::Smooth, 1, 4},
      {CurveInterpolation::Smooth, 0.5f, 2},
  };
  for (const Case& c : cases) {
    const AnimationCurve curve = Curve("", AnimProperty::LocalPosition, {{0, {0, 0, 0}}, {1, {4, 0, 0}}}, c.interp);
    EXPECT_NEAR(curve.Evaluate(c.t).x, c.expected, 1e-4f) << "t=" << c.t;
  }
}

TEST_F(AnimatorTest, MissingParameterWarnsOnceAndChangesNothing) {
  for (int i = 0; i < 10; ++i) anim->SetBool("Jump", true);
  anim->SetFloat("Run", 1);  // wrong type
  // One warning in all for the ten calls with an unknown name and the one of the wrong type.
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
  EXPECT_FALSE(anim->GetBool("Run"));
}

TEST(AnimAssets, ControllerAndClipLoadFromJson) {
  LogCapture log;
  // The process id keeps test processes running side by side out of each other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("pr_anim_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "Resources/Anims");
  // The stream is a temporary, so the file is flushed and closed at the end of the statement,
  // before anything loads it.
  std::ofstream(dir / "Resources/Anims/Bob.anim") << R"({"loop": true, "curves": [
      {"path": "", "property": "LocalPosition", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 2, 0]}]}]})";
  std::ofstream(dir / "Resources/Anims/Phone.controller") << R"({
      "parameters": [{"name": "Run", "type": "Bool"}],
      "states": [{"name": "Idle"}, {"name": "Run", "clip": "Anims/Bob"}],
      "transitions": [{"from": "Idle", "to": "Run", "conditions": [{"parameter": "Run", "mode": "If"}]}]})";
  // The transition leads to B, a state this controller does not define.
  std::ofstream(dir / "Resources/Anims/Broken.controller") << R"({"states": [{"name": "A"}], "transitions": [{"to": "B"}]})";
  // The assets root is shared by the whole process, so it is put back at the end for later tests.
  const std::string before = Resources::AssetsRoot();
  Resources::SetAssetsRoot(dir.string());
  {
    // The inner scope ends the engine, and with it the animator that uses the loaded controller,
    // before the assets are unloaded.
    Engine e;
    auto* c = Resources::Load<AnimatorController>("Anims/Phone");
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->states.size(), 2u);
    ASSERT_NE(c->states[1].clip.get(), nullptr);
    // The file gives no length; the 1 s matches the time of its last key.
    EXPECT_FLOAT_EQ(c->states[1].clip->duration(), 1.0f);
    GameObject* go = GameObject::Create("P");
    auto* a = go->AddComponent<Animator>();
    a->runtimeAnimatorController = c;
    a->SetBool("Run", true);
    e.StepFrames(31);
    // y climbs 2 units per second, so 1.0 stands for about half a second of play.
    EXPECT_NEAR(go->transform()->localPosition().y, 1.0f, 0.1f);
    EXPECT_EQ(Resources::Load<AnimatorController>("Anims/Broken"), nullptr);
    EXPECT_TRUE(log.Contains("Broken.controller"));
  }
  Resources::UnloadAll();
  Resources::SetAssetsRoot(before);
  std::filesystem::remove_all(dir);
}

}  // namespace


namespace {

// An animated obstacle's collider is where its animation put it.
TEST_F(AnimatorTest, CollidersFollowTheAnimatedTransform) {
  AnimationClip slide;
  slide.loop = false;
  slide.curves = {Curve("", AnimProperty::LocalPosition, {{0, {0, 0, 10}}, {1, {4, 0, 10}}})};
  AnimatorController c;
  c.states = {{"Slide", &slide, 1}};
  GameObject* wall = Make("Wall");
  wall->AddComponent<BoxCollider>();
  wall->AddComponent<Animator>()->runtimeAnimatorController = &c;
  // Past the 1 s clip, which does not loop, so the wall rests at x = 4, z = 10.
  StepSeconds(1.1f);
  RaycastHit hit;
  // Looks along the line where the slide began; a collider left behind there would be hit.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 50));
  ASSERT_TRUE(Physics::Raycast({4, 0, 0}, {0, 0, 1}, hit, 50));
  // The near face of a box one unit deep centred on z = 10 is at 10 - 0.5 = 9.5.
  EXPECT_NEAR(hit.point.z, 9.5f, 1e-3f);
}

}  // namespace
