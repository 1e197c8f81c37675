// The photo and time-stop apps on a road of a spinner, a block and a spinner the
// difficulty filter left out: stuns, frozen and slowed animations, the glow of the
// marked surfaces, the shrink and the regrowth, each at its time.
#include "MovesFixture.h"
#include "engine/anim/Animator.h"
#include "engine/render/Renderer.h"
#include "game/apps/BtPhoto.h"
#include "game/apps/ScreenTint.h"

namespace phonerun_test {
namespace {

using Tovrin::BtApp;

class PhotoAndTime : public MovesTest {
 protected:
  void SetUpRoad() {
    Boot();
    PlayOnEmptyRoad();
    spinner = Obstacle({-2.3f, 0, 40}, "Obstacles/Spinner");
    block = Obstacle({2.3f, 0, 50});
    hidden = Obstacle({0, 0, 60}, "Obstacles/Spinner");
    hidden->SetActive(false);  // as the difficulty filter leaves it
    Step();
  }
  // Passing true makes the search cover inactive children as well, which the hidden spinner needs:
  // its whole object is switched off, yet the tests still read its animator.
  static float AnimSpeed(engine::GameObject* o) { return o->GetComponentInChildren<engine::Animator>(true)->speed; }
  // An obstacle that was never given a stun effect counts as not stunned, the same as one whose
  // effect is switched off.
  static bool Stunned(engine::GameObject* o) {
    auto* fx = o->GetComponent<Tovrin::Obstacles>()->fxStunned.get();
    return fx && fx->activeSelf();
  }
  // A part that isn't found is recorded as a failure besides returning false. Without that,
  // EXPECT_FALSE(Glows(...)) would pass on a misspelt part name. The first renderer with the name
  // decides.
  static bool Glows(engine::GameObject* o, const char* part) {
    for (auto* r : o->GetComponentsInChildren<engine::MeshRenderer>(true))
      if (r->gameObject()->name == part) return r->sharedMaterial()->IsKeywordEnabled("_EMISSION");
    ADD_FAILURE() << "no " << part;
    return false;
  }
  // What a player sees of the effects: tints over the screen, marks over the obstacles.
  int Tints() const { return static_cast<int>(map()->gameObject()->GetComponentsInChildren<Tovrin::ScreenTint>().size()); }
  // Looks at direct children only, and rfind at position 0 makes it a prefix test. The active flag
  // is not read, so a mark that was merely switched off would still count as present.
  static bool Marked(engine::GameObject* o) {
    for (int i = 0; i < o->transform()->childCount(); ++i)
      if (o->transform()->GetChild(i)->gameObject()->name.rfind("Slowed", 0) == 0) return true;
    return false;
  }
  engine::Ref<engine::GameObject> spinner, block, hidden;
};

// The parameter is whether the app is upgraded, so each TEST_P of this suite runs once plain and
// once with a second copy taken from the gate.
class Photo : public PhotoAndTime, public ::testing::WithParamInterface<bool> {};

// Two effects with separate ends are followed on one clock. The stun ends at 3 s in both runs,
// while the animator stays at speed 0 until 3 s when plain and until 6 s when upgraded. Each end
// is checked 0.05 s before and after, to leave room for whole frames.
TEST_P(Photo, FlashesStunsForThreeSecondsAndFreezesForThreeOrSix) {
  const bool upgraded = GetParam();
  const float freeze = upgraded ? 6.0f : 3.0f;
  SetUpRoad();
  BtApp* photo = Take("Photo", upgraded);
  const engine::Ref<engine::GameObject> flash = character()->fxPhoto;
  TapNow(photo);
  EXPECT_TRUE(Active(flash));
  EXPECT_EQ(Tints(), 1) << "the whole screen flashes";
  EXPECT_EQ(Plays("Photo"), 1u);
  EXPECT_TRUE(Stunned(spinner) && Stunned(block));
  EXPECT_EQ(AnimSpeed(spinner), 0.0f);
  EXPECT_FALSE(Stunned(hidden)) << "left out of the picture";
  EXPECT_EQ(AnimSpeed(hidden), 1.0f);
  Until(0.95f);
  EXPECT_TRUE(Active(flash));
  EXPECT_EQ(Tints(), 0) << "and the white fades at once";
  Until(1.05f);
  EXPECT_FALSE(Active(flash));
  Until(2.95f);
  EXPECT_TRUE(Stunned(spinner) && Stunned(block));
  EXPECT_EQ(AnimSpeed(spinner), 0.0f);
  Until(3.05f);
  EXPECT_FALSE(Stunned(spinner) || Stunned(block));
  // This is where the two runs part: the upgraded spinner has lost its stun but its animation must
  // still stand still.
  EXPECT_EQ(AnimSpeed(spinner), upgraded ? 0.0f : 1.0f);
  // When plain this asks for 2.95 s with the clock already past 3.05, so Until returns without
  // stepping and the speed is already 1. When upgraded it steps on to 5.95 s, where the speed must
  // still be 0. The expected value below therefore depends on the freeze.
  Until(freeze - 0.05f);
  EXPECT_EQ(AnimSpeed(spinner), freeze > 3.0f ? 0.0f : 1.0f);
  Until(freeze + 0.05f);
  EXPECT_EQ(AnimSpeed(spinner), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Apps, Photo, ::testing::Bool(), [](const auto& i) { return i.param ? "Upgraded" : "Plain"; });

TEST_F(PhotoAndTime, ASecondPhotoTwoSecondsLaterKeepsTheStunUntilFiveSeconds) {
  SetUpRoad();
  BtApp* photo = Take("Photo");
  // The cooldown is shortened so that the button can take the second tap 2 s after the first.
  photo->cooldown = 0.5f;
  TapNow(photo);
  Wait(2.0f);
  // Tap, not TapNow, leaves the clock running from the first photo. The second stun then ends at 2
  // + 3 = 5 s, and the first photo's own end at 3 s must not cut it short.
  Tap(photo);
  Until(4.9f);
  EXPECT_TRUE(Stunned(spinner));
  Until(5.1f);
  EXPECT_FALSE(Stunned(spinner));
}

TEST_F(PhotoAndTime, APhotoOnAnEmptyRoadOnlyFlashes) {
  Boot();
  PlayOnEmptyRoad();
  // The cast to the concrete type gives access to endFxRoutine, which shows whether an end of stun
  // was scheduled.
  auto* photo = dynamic_cast<Tovrin::BtPhoto*>(Take("Photo"));
  ASSERT_NE(photo, nullptr);
  TapNow(photo);
  EXPECT_TRUE(Active(character()->fxPhoto));
  EXPECT_FALSE(photo->endFxRoutine) << "no stun to end";
}

class TimeStop : public PhotoAndTime, public ::testing::WithParamInterface<bool> {};

// Time resumes at 3 s, which ends the glow and the marks, but the half speed lasts until 6 s. Only
// the upgraded app also shrinks the obstacles, and their regrowth is over by about 4 s.
TEST_P(TimeStop, MarkedSurfacesGlowAndObstaclesRunAtHalfSpeedForSixSeconds) {
  const bool upgraded = GetParam();
  SetUpRoad();
  BtApp* time = Take("Time", upgraded);
  // Read before the tap, since the upgraded app changes it: a block of scale 1 would be about
  // 0.556 at 0.6 s (1 / 1.8) and must come back to 1.
  const float size = block->transform()->localScale().x;
  TapNow(time);
  EXPECT_EQ(Plays("TimeStop"), 1u);
  EXPECT_EQ(Tints(), 1) << "the screen turns blue";
  EXPECT_TRUE(Marked(block) && Marked(spinner)) << "each slowed obstacle is marked";
  EXPECT_FALSE(Marked(hidden));
  EXPECT_TRUE(Glows(block, "Band"));
  EXPECT_FALSE(Glows(block, "Mesh")) << "only the marked surface";
  EXPECT_TRUE(Glows(spinner, "Bar"));
  EXPECT_FALSE(Glows(hidden, "Bar"));
  EXPECT_EQ(AnimSpeed(spinner), 0.5f);
  EXPECT_EQ(AnimSpeed(hidden), 1.0f);
  Until(0.6f);
  EXPECT_NEAR(block->transform()->localScale().x, upgraded ? size / 1.8f : size, 1e-3f);
  Until(2.95f);
  EXPECT_EQ(Plays("TimeResume"), 0u);
  EXPECT_TRUE(Glows(block, "Band"));
  Until(3.05f);
  EXPECT_EQ(Plays("TimeResume"), 1u);
  EXPECT_FALSE(Glows(block, "Band") || Glows(spinner, "Bar"));
  EXPECT_EQ(AnimSpeed(spinner), 0.5f) << "half speed goes on after time resumes";
  EXPECT_FALSE(Marked(block) || Marked(spinner));
  // For the plain app the scale never changed, so here the size check only confirms that resuming
  // leaves it alone.
  Until(4.1f);
  EXPECT_NEAR(block->transform()->localScale().x, size, 1e-3f) << "regrown a second after time resumed";
  EXPECT_EQ(Tints(), 0) << "the blue has faded away";
  Until(5.95f);
  EXPECT_EQ(AnimSpeed(spinner), 0.5f);
  Until(6.1f);
  EXPECT_EQ(AnimSpeed(spinner), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Apps, TimeStop, ::testing::Bool(), [](const auto& i) { return i.param ? "Upgraded" : "Plain"; });

TEST_F(PhotoAndTime, TimeResumesForTheObstaclesAfterOneThatWasBrokenMeanwhile) {
  SetUpRoad();
  // Placed after SetUpRoad so that it comes behind the spinner in the list. If the pass that
  // resumes time stopped at the destroyed spinner, this block would keep its glow and its small
  // size.
  engine::Ref<engine::GameObject> last(Obstacle({0, 0, 70}));
  BtApp* time = Take("Time", true);
  TapNow(time);
  // Broken outright, as a chat character does, while still listed.
  engine::Object::Destroy(spinner.get());
  Until(3.05f);
  EXPECT_FALSE(Glows(last, "Band"));
  Until(4.2f);
  EXPECT_NEAR(last->transform()->localScale().x, 1.0f, 1e-3f) << "regrown, though listed after the broken one";
}

}  // namespace
}  // namespace phonerun_test
