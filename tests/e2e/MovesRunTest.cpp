// The apps that move the phone, the chat characters, the photo and the time stop,
// each played on the level that brings it: the autopilot takes the app's gate, taps
// the app when the road calls for it (a jump before a hurdle, the wifi before three,
// a dash or a ghost into a corridor of blocks, a burst on a clear stretch), through
// touches and the event system, and wins. The apps that carry the phone past
// obstacles must have met some in its way: over them, through them or breaking them.
#include <cstdio>

#include "app/play/Autopilot.h"
#include "RunFixture.h"
#include "engine/physics/BoxCollider.h"
#include "game/apps/BtApp.h"

using namespace Tovrin;
using phonerun_play::Autopilot;
using phonerun_test::RunTest;

namespace {

struct MoveCase {
  const char* app;
  int level;
  int met;       // obstacles in the phone's way it must get past with the app's help
  float height;  // metres the phone's feet must reach
};

class MovesRun : public RunTest, public ::testing::WithParamInterface<MoveCase> {
 protected:
  struct Ahead {
    engine::Ref<engine::GameObject> obstacle;
    float z0, x0, x1;  // front and sides, metres
  };
  // The solid boxes of the obstacles just ahead of the phone, before a step.
  void Snapshot() {
    _ahead.clear();
    std::vector<engine::BoxCollider*> cols;
    for (const auto& o : map()->obstacles) {
      if (!o || !o->activeInHierarchy()) continue;
      const float dz = o->transform()->position().z - phone().z;
      if (dz < -2.0f || dz > 6.0f) continue;
      cols.clear();
      o->GetComponentsInChildren(cols, false);
      for (engine::BoxCollider* c : cols) {
        if (c->isTrigger() || !c->enabled()) continue;
        const engine::Vector3 w = c->transform()->TransformPoint(c->center());
        const engine::Vector3 h = c->size() * c->transform()->lossyScale() * 0.5f;
        _ahead.push_back({o, w.z - h.z, w.x - h.x, w.x + h.x});
      }
    }
  }
  static constexpr float HALF_WIDTH = 0.2f;  // the phone's capsule radius
  static constexpr float STEP_REACH = 3.0f;  // metres: a dashing phone's run in one frame
  // After the step: boxes in the phone's width whose front it crossed, or that broke
  // on it just before; the phone is still running, so it got past them.
  int Met(float fromZ) const {
    int n = 0;
    for (const Ahead& a : _ahead) {
      if (phone().x + HALF_WIDTH <= a.x0 || phone().x - HALF_WIDTH >= a.x1 || fromZ >= a.z0) continue;
      const bool broken = !a.obstacle || a.obstacle->isDestroyed() || !a.obstacle->activeInHierarchy();
      if (phone().z >= a.z0 || (broken && phone().z + STEP_REACH >= a.z0)) ++n;
    }
    return n;
  }

 private:
  std::vector<Ahead> _ahead;
};

TEST_P(MovesRun, TheLevelThatBringsTheAppIsWonWithIt) {
  const MoveCase& c = GetParam();
  const std::string button = std::string("Bt") + c.app;
  Boot(c.level);
  Play();
  Autopilot pilot;
  pilot.prefer = {button};
  int met = 0;
  float highest = 0;
  const float start = engine::Time::time();
  while (state() == States::Playing && engine::Time::time() - start < 40.0f) {
    pilot.Drive();
    Snapshot();
    const float z = phone().z;
    Step();
    if (state() == States::Playing) met += Met(z);
    highest = std::max(highest, phone().y);
  }
  pilot.Lift();
  std::string apps;
  std::vector<BtApp*> owned;
  player()->appPos->gameObject()->GetComponentsInChildren(owned, false);
  for (BtApp* b : owned) apps += " [" + b->GetType().name + "]";
  for (const std::string& a : pilot.appsUsed()) apps += " " + a + " x" + std::to_string(pilot.taps().at(a));
  std::printf("| %s | level %d | met %d | highest %.2f m |%s |\n", c.app, c.level, met, highest, apps.c_str());
  ASSERT_EQ(state(), States::Win) << button << " on level " << c.level << ": lost at z " << phone().z << ", x "
                                  << phone().x << ";" << apps;
  EXPECT_EQ(Plays("Death"), 0u);
  EXPECT_GT(pilot.taps().count(button), 0u) << button << " was never tapped;" << apps;
  EXPECT_GE(met, c.met) << button << " got the phone past too few obstacles in its way";
  EXPECT_GE(highest, c.height) << button;
}

INSTANTIATE_TEST_SUITE_P(Apps, MovesRun,
                         ::testing::Values(MoveCase{"Jump", 3, 1, 1.4f}, MoveCase{"Wifi", 7, 2, 2.0f},
                                           MoveCase{"Plane", 8, 0, 3.0f}, MoveCase{"Music", 9, 1, 5.0f},
                                           MoveCase{"ShootingStar", 11, 1, 0}, MoveCase{"Snap", 12, 1, 0},
                                           MoveCase{"Speed", 14, 0, 0}, MoveCase{"Discord", 5, 0, 0},
                                           MoveCase{"Photo", 4, 0, 0}, MoveCase{"Time", 6, 0, 0}),
                         [](const auto& info) { return std::string(info.param.app) + "OnLevel" + std::to_string(info.param.level); });

}  // namespace
