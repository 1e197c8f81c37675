// The level after the last new app, played with the call, road, shape and screen apps
// and the helpers on its road: the driver steers through every gate that offers an app the phone lacks
// and over every helper's pad, and a thumb taps each app when it makes sense — the
// call when an obstacle is coming, GPS before the side road, the screens to press a
// step and close them again. The level is won and every app and helper has acted.
#include "app/play/Autopilot.h"
#include "RunFixture.h"
#include "game/apps/BtCallPresident.h"
#include "game/apps/BtGPS.h"
#include "game/apps/BtLandscape.h"
#include "game/apps/BtSettings.h"
#include "game/apps/BtShape.h"
#include "game/apps/BtWhatsPhone.h"
#include "game/apps/Gate.h"
#include "game/apps/ScreenSettings.h"
#include "game/apps/WhatsPhone.h"
#include "game/world/HelperSpot.h"

#include <map>
#include <typeindex>

using namespace Tovrin;
using phonerun_play::Autopilot;
using phonerun_test::RunTest;

namespace {

class RoadAndScreenAppsRun : public RunTest {
 protected:
  std::vector<BtApp*> Buttons() const {
    std::vector<BtApp*> out;
    player()->appPos->gameObject()->GetComponentsInChildren(out, false);
    std::erase_if(out, [](BtApp* b) { return b->gameObject()->isDestroyed(); });
    return out;
  }
  bool Taken(const BtApp* app) const { return _taken.count(std::type_index(typeid(*app))) > 0; }
  // Where the finger should lead: the nearest gate with an app not taken yet, else the
  // nearest helper pad not yet run over, when it is close.
  bool Lead(const Autopilot& pilot, float& x) const {
    float bestZ = 1e9f;
    for (const auto* g : map()->gatesParent->gameObject()->GetComponentsInChildren<Gate>()) {
      const float dz = g->transform()->position().z - phone().z;
      if (g->gameObject()->isDestroyed() || !g->app || Taken(g->app.get()) || dz < 1.0f || dz > 16.0f) continue;
      if (pilot.Clear(g->transform()->position().x, phone()) < dz) continue;  // not through an obstacle
      if (dz < bestZ) bestZ = dz, x = g->transform()->position().x;
    }
    for (const auto* s : map()->gameObject()->GetComponentsInChildren<HelperSpot>()) {
      const float dz = s->transform()->position().z - phone().z;
      if (s->spent() || dz < 0.5f || dz > 16.0f) continue;
      if (pilot.Clear(s->transform()->position().x, phone()) < dz) continue;
      if (dz < bestZ) bestZ = dz, x = s->transform()->position().x;
    }
    return bestZ < 1e9f;
  }
  // Whether `b` should be tapped now.
  bool Wanted(BtApp* b) {
    if (dynamic_cast<BtCallPresident*>(b)) return ObstacleAhead(8.0f, 25.0f);
    if (dynamic_cast<BtGPS*>(b)) return _taps[&typeid(BtGPS)] == 0;
    if (dynamic_cast<BtSettings*>(b) || dynamic_cast<BtWhatsPhone*>(b)) return _taps[&typeid(*b)] == 0;
    if (dynamic_cast<BtLandscape*>(b)) return _taps[&typeid(*b)] < 2;
    if (dynamic_cast<BtShape*>(b)) return _taps[&typeid(*b)] == 0 && !ObstacleAhead(0.0f, 20.0f);
    return false;
  }
  std::map<std::type_index, int> _taken;
  std::map<const std::type_info*, int> _taps;
};

TEST_F(RoadAndScreenAppsRun, LevelNineteenIsWonWithEveryAppTappedAndEveryHelperAtWork) {
  Boot(19);
  ASSERT_FALSE(map()->sideroads.empty());
  const size_t obstacles = map()->obstacles.size();
  Play();
  Autopilot pilot;
  pilot.tapApps = false;  // the thumb here is the test's own
  size_t mostButtons = 0;
  int screenFrames = 0;
  bool rode = false;
  const float start = engine::Time::time();
  while (state() == States::Playing && engine::Time::time() - start < 40.0f) {
    float x = 0;
    // With the side road up, the finger takes the phone onto it.
    const float entry = map()->sideroads[0]->transform()->position().z;
    if (_taps[&typeid(BtGPS)] > 0 && phone().z > entry - 14.0f && phone().z < entry + 3.0f)
      pilot.Touch(-2.3f, phone(), player());
    else if (Lead(pilot, x)) pilot.Touch(x, phone(), player());
    else pilot.Drive();
    Release();
    for (BtApp* b : Buttons()) _taken[std::type_index(typeid(*b))] = 1;
    mostButtons = std::max(mostButtons, Buttons().size());
    // An open screen covers the apps: one step on the settings, then back (again, should
    // the phone have slid from under the thumb).
    auto* settings = player()->screenSettings->GetComponent<ScreenSettings>();
    auto* chat = player()->screenWhatsPhone->GetComponent<WhatsPhone>();
    if (settings->gameObject()->activeSelf() || chat->gameObject()->activeSelf()) {
      if (++screenFrames == 20 && settings->gameObject()->activeSelf()) Press(settings->bSizeMinus.get());
      else if (screenFrames % 40 == 0) Press(settings->gameObject()->activeSelf() ? settings->bBack.get() : chat->bBack.get());
    } else {
      screenFrames = 0;
      for (BtApp* b : Buttons()) {
        if (!b->bAction->interactable() || b->transform()->localScale().x < 0.99f || !Wanted(b)) continue;
        Press(b);
        _taps[&typeid(*b)]++;
        break;
      }
    }
    Step();
    rode |= !player()->canUseApps && state() == States::Playing;
  }
  Release();
  pilot.Lift();
  ASSERT_EQ(state(), States::Win) << "lost at z " << phone().z << ", x " << phone().x;
  for (const std::type_info* t : {&typeid(BtLandscape), &typeid(BtShape), &typeid(BtGPS), &typeid(BtCallPresident),
                                  &typeid(BtSettings), &typeid(BtWhatsPhone)})
    EXPECT_GT(_taps[t], 0) << t->name();
  EXPECT_EQ(Plays("GPS"), 1u);
  EXPECT_TRUE(rode) << "the phone rode the side road the GPS raised";
  EXPECT_GT(Plays("Landscape"), 0u);
  EXPECT_GT(Plays("Shape"), 0u);
  EXPECT_GE(Plays("UIPop"), 4u) << "two screens opened, a step pressed, both closed";
  EXPECT_GT(Plays("Shoot"), 0u) << "the hunter shot";
  EXPECT_GT(Plays("Nuke"), 1u) << "the president's bomb and the pirate's cannon";
  for (const auto* s : map()->gameObject()->GetComponentsInChildren<HelperSpot>(true))
    EXPECT_TRUE(s->spent()) << s->gameObject()->name;
  EXPECT_LT(Buttons().size(), mostButtons) << "the thief took an app";
  EXPECT_GE(obstacles - map()->obstacles.size(), 6u) << "the nuke and the helpers cleared part of the road";
}

}  // namespace
