// A level played with its apps: the look-ahead driver steers through the gates that
// offer an app the phone lacks, and a thumb taps lightning or fire, through the event
// system, whenever an obstacle is coming in the phone's lane. The level is won and
// the apps have cleared part of the road.
#include <algorithm>

#include "app/play/Autopilot.h"
#include "RunFixture.h"
#include "game/apps/BtElec.h"
#include "game/apps/BtFire.h"
#include "game/apps/Gate.h"

using namespace Tovrin;
using phonerun_play::Autopilot;
using phonerun_test::RunTest;

namespace {

class AppsRun : public RunTest {
 protected:
  std::vector<BtApp*> Buttons() const {
    std::vector<BtApp*> out;
    player()->appPos->gameObject()->GetComponentsInChildren(out, false);
    return out;
  }
  template <class T>
  bool Has() const {
    for (BtApp* b : Buttons())
      if (dynamic_cast<T*>(b)) return true;
    return false;
  }
  // The nearest gate ahead that offers an app the phone does not have yet.
  const Gate* WantedGate() const {
    const Gate* best = nullptr;
    engine::Transform* gates = map()->gatesParent.get();
    for (int i = 0; i < gates->childCount(); ++i) {
      const Gate* g = gates->GetChild(i)->gameObject()->GetComponent<Gate>();
      if (!g || g->gameObject()->isDestroyed() || !g->app) continue;
      const float dz = g->transform()->position().z - phone().z;
      const bool wanted = (dynamic_cast<const BtFire*>(g->app.get()) && !Has<BtFire>()) ||
                          (dynamic_cast<const BtElec*>(g->app.get()) && !Has<BtElec>());
      if (wanted && dz > 1.0f && dz < 16.0f && (!best || g->transform()->position().z < best->transform()->position().z))
        best = g;
    }
    return best;
  }
};

TEST_F(AppsRun, LevelTwoIsWonWithLightningAndFireClearingTheWay) {
  Boot(2);  // fire at the start, then lightning and a stretch of blocks for it
  const size_t obstacles = map()->obstacles.size();
  Play();
  Autopilot pilot;
  pilot.tapApps = false;  // this test's thumb taps the apps itself
  int elecTaps = 0, fireTaps = 0;
  const float start = engine::Time::time();
  while (state() == States::Playing && engine::Time::time() - start < 40.0f) {
    if (const Gate* g = WantedGate()) pilot.Touch(g->transform()->position().x, phone(), player());
    else pilot.Drive();
    Release();
    // The new app first: the fire would break the lightning's blocks from further off.
    std::vector<BtApp*> buttons = Buttons();
    std::stable_partition(buttons.begin(), buttons.end(), [](BtApp* b) { return dynamic_cast<BtElec*>(b) != nullptr; });
    for (BtApp* b : buttons) {
      if (!b->bAction->interactable() || b->transform()->localScale().x < 0.99f) continue;
      const bool elec = dynamic_cast<BtElec*>(b) != nullptr;
      // Lightning strikes within 100 m: tapped as soon as blocks stand in the lane ahead,
      // before the steering finger takes the phone round them.
      if ((elec && ObstacleAhead(4.0f, 36.0f)) || (!elec && ObstacleAhead(12.0f, 40.0f))) {
        Press(b);
        (elec ? elecTaps : fireTaps)++;
        break;
      }
    }
    Step();
  }
  Release();
  pilot.Lift();
  ASSERT_EQ(state(), States::Win) << "lost at z " << phone().z << ", x " << phone().x;
  EXPECT_GT(elecTaps, 0);
  EXPECT_GT(fireTaps, 0);
  EXPECT_GE(obstacles - map()->obstacles.size(), 3u) << "the apps cleared part of the road";
  EXPECT_GT(Plays("Thunder"), 0u);
  EXPECT_GT(Plays("FireBallHit"), 0u);
}

}  // namespace
