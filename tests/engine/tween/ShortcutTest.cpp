#include <array>
#include <cmath>

#include "TweenFixture.h"

using namespace engine;

namespace phonerun_test {

TEST_F(TweenTest, PunchesAndShakesEndExactlyOnTheirStartValue) {
  struct Case {
    const char* name;
    Tween (*start)(Transform*);
  };
  const Case cases[] = {
      {"punch scale, vibrato 0", [](Transform* t) { return DOPunchScale(t, Vector3(0.15f), 0.5f, 0, 1.0f); }},
      {"punch scale, bouncy", [](Transform* t) { return DOPunchScale(t, Vector3(0.5f), 0.5f, 0, 1.0f).SetEase(Ease::InOutBounce); }},
      {"punch position, vibrato 10", [](Transform* t) { return DOPunchPosition(t, {0, 1, 0}, 1.0f, 10, 0.5f); }},
      {"camera shake", [](Transform* t) { return DOShakePosition(t, 0.5f, 0.5f, 10, 90.0f, true); }},
      {"harmonic shake, no fade", [](Transform* t) { return DOShakePosition(t, 0.3f, 1.0f, 20, 45.0f, false, ShakeRandomnessMode::Harmonic); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Transform* t = NewTransform();
    t->SetLocalPosition({0.3f, 1.7f, -2.1f});
    t->SetLocalScale({1.1f, 0.9f, 1.3f});
    const Vector3 pos = t->localPosition(), scale = t->localScale();
    c.start(t);
    float moved = 0;
    for (int i = 0; i < 100; ++i) {
      Step(DT);
      moved = std::max(moved, glm::distance(t->localPosition(), pos) + glm::distance(t->localScale(), scale));
    }
    EXPECT_GT(moved, 0.05f);
    EXPECT_EQ(t->localPosition(), pos);
    EXPECT_EQ(t->localScale(), scale);
  }
}

TEST_F(TweenTest, PunchWithNoVibratoSwingsOnceAndShakesRepeatWithTheSeed) {
  // Vibrato 0 gives the two-segment minimum: out to the punch in a third of the time, back in the rest.
  Transform* t = NewTransform();
  DOPunchScale(t, Vector3(0.15f), 0.6f, 0, 1.0f).SetEase(Ease::Linear);
  Run(0.2f);
  EXPECT_NEAR(t->localScale().x, 1.15f, 1e-4f);
  Run(0.2f);
  EXPECT_NEAR(t->localScale().x, 1.075f, 1e-4f);

  auto shakeTrace = [this](uint64_t seed) {
    Random::InitState(seed);
    Transform* cam = NewTransform("Cam");
    DOShakePosition(cam, 0.3f, 0.3f, 10, 90.0f, true);
    std::array<Vector3, 20> out;
    for (Vector3& p : out) {
      Step(DT);
      p = cam->localPosition();
    }
    return out;
  };
  const auto a = shakeTrace(7), b = shakeTrace(7), c = shakeTrace(8);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  for (const Vector3& p : a) EXPECT_LE(glm::length(p), 0.3f + 1e-4f);  // strength caps the offset
}

TEST_F(TweenTest, RotationsTakeTheShortWayOrCountFullTurns) {
  // Beyond 360: (0, 0, 1080) from rest turns three times.
  Transform* app = NewTransform();
  DOLocalRotate(app, {0, 0, 1080}, 0.3f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
  float turned = 0, last = 0;
  for (int i = 0; i < 30; ++i) {
    Step(DT);
    const float z = app->localEulerAngles().z;
    float d = z - last;
    if (d < -180) d += 360;
    if (d > 180) d -= 360;
    turned += d;
    last = z;
  }
  EXPECT_NEAR(turned, 1080.0f, 0.01f);
  ExpectVec(app->localEulerAngles(), Vector3(0.0f), 1e-3f);

  // Shortest way: 250 degrees is reached by turning 110 back; a yoyo returns to the start.
  Transform* bt = NewTransform();
  DOLocalRotate(bt, {0, 0, 250}, 0.6f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
  Run(0.3f);
  EXPECT_NEAR(bt->localEulerAngles().z, 360.0f - 55.0f, 1e-2f);
  Run(0.3f);
  EXPECT_NEAR(bt->localEulerAngles().z, 250.0f, 1e-2f);
  Run(0.6f);
  EXPECT_NEAR(glm::abs(glm::dot(bt->localRotation(), Quaternion(1, 0, 0, 0))), 1.0f, 1e-5f);

  // Nose down and back in world space, the second turn reading its start after its delay.
  Transform* phone = NewTransform();
  DORotate(phone, {90, 0, 0}, 0.75f);
  DORotate(phone, {0, 0, 0}, 0.5f).SetDelay(1.0f);
  Run(0.8f);
  EXPECT_NEAR(phone->eulerAngles().x, 90.0f, 1e-2f);
  Run(0.75f);
  ExpectVec(phone->forward(), Vec3::forward, 1e-4f);
}

TEST_F(TweenTest, PathsRunAtAnEvenSpeedFromWhereTheObjectIs) {
  Transform* t = NewTransform();
  t->SetPosition({0, 0, 0});
  const Vector3 pts[] = {{0, 0, 3}, {4, 0, 3}};  // 3 then 4 units: 7 in all
  DOPath(t, pts, 1.0f, PathType::Linear, 10).SetEase(Ease::Linear);
  Run(0.5f);
  ExpectVec(t->position(), {0.5f, 0, 3});
  Run(0.5f);
  EXPECT_EQ(t->position(), Vector3(4, 0, 3));

  // A local path inside a moved parent; a path of one point is a straight move.
  Transform* parent = NewTransform("Parent");
  parent->SetPosition({10, 0, 0});
  Transform* child = Make("Child", parent)->transform();
  const Vector3 one[] = {{0, 2, 0}};
  DOLocalPath(child, one, 0.2f).SetEase(Ease::Linear);
  Run(0.1f);
  ExpectVec(child->position(), {10, 1, 0});
  Run(0.1f);
  ExpectVec(child->position(), {10, 2, 0});

  // No waypoints is an authoring error: one log line, the object stays, the tween completes.
  bool done = false;
  DOPath(child, {}, 0.1f).OnComplete([&] { done = true; });
  Run(0.2f);
  ExpectVec(child->position(), {10, 2, 0});
  EXPECT_TRUE(done);
  EXPECT_EQ(log.CountContaining("no waypoints"), 1u);
}

TEST_F(TweenTest, JumpsArcAndLandOnTheirEnd) {
  Transform* ball = NewTransform();
  ball->SetPosition({0, 1, 0});
  bool landed = false;
  DOJump(ball, {4, 1, 8}, 15.0f, 1, 1.2f).SetEase(Ease::Linear).OnComplete([&] { landed = true; });
  Run(0.6f);
  ExpectVec(ball->position(), {2, 16, 4}, 1e-3f);  // the top of the arc, halfway
  Run(0.6f);
  EXPECT_TRUE(landed);
  EXPECT_EQ(ball->position(), Vector3(4, 1, 8));

  // Two jumps come down to the line between the ends at the midpoint.
  Transform* hop = NewTransform();
  DOJump(hop, {0, 2, 0}, 1.0f, 2, 1.0f).SetEase(Ease::Linear);
  Run(0.5f);
  EXPECT_NEAR(hop->position().y, 2.0f * 0.75f, 1e-3f);  // the drift toward the end eases out
}

}  // namespace phonerun_test
