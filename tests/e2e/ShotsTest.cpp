// Pictures of the call, road, shape and screen apps and of the helpers, rendered
// offscreen at phone size for a look by eye. Runs only when PHONERUN_SHOTS names a
// folder to write them to:
//   PHONERUN_SHOTS=/tmp/shots build/tests/test_e2e --gtest_filter='Shots*'
#include <cstdlib>
#include <string>

#include "game/apps/AppsFixture.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/RenderSystem.h"
#include "game/apps/ScreenSettings.h"
#include "game/world/HHunter.h"
#include "game/world/HPirate.h"
#include "game/world/HRunner.h"
#include "game/world/HThief.h"

namespace phonerun_test {
namespace {

// The Wait before a Shot decides which moment of an animation the picture catches, so changing a
// delay changes the picture.
class Shots : public AppsTest {
 protected:
  void SetUp() override {
    const char* dir = std::getenv("PHONERUN_SHOTS");
    // Tested before the base SetUp, so an ordinary run does no game set-up; a skip in SetUp also
    // keeps the test body from running.
    if (!dir) GTEST_SKIP() << "PHONERUN_SHOTS not set";
    _dir = dir;
    AppsTest::SetUp();
    if (!_ctx.Create()) GTEST_SKIP() << "no offscreen GL";
    auto& rs = engine::RenderSystem::Get();
    // Needs the context created above. Device and target share one size, 468 by 1008, so change
    // both together.
    ASSERT_TRUE(rs.AttachDevice(468, 1008));
    ASSERT_TRUE(rs.SetOffscreenTarget(468, 1008, 4));
  }
  // Steps no frame itself: the picture is what the last Wait or Step left in the target. A failed
  // ASSERT here leaves only this helper, and the test goes on.
  void Shot(const std::string& name) {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(engine::RenderSystem::Get().ReadPixels(px, w, h));
    ASSERT_TRUE(engine::WritePng(_dir + "/" + name + ".png", px.data(), w, h));
  }
  // Relies on the newest button being last in the list, read after 0.6 s so that the app taken at
  // the gate has had time to appear.
  Tovrin::BtApp* Take(const std::string& app) {
    TakeFromGate(app);
    Wait(0.6f);
    return Buttons().back();
  }
  template <class H>
  H* Bring(const char* name) {
    // H must be a component of the prefab that name picks, since callers use the result at once.
    // The copy hangs under the map's transform.
    return engine::Instantiate(engine::Resources::Load<engine::GameObject>((std::string("Helpers/") + name).c_str()),
                               map()->transform())
        ->GetComponent<H>();
  }
  void Road() {
    Obstacle({0, 0, 14});
    Obstacle({2.3f, 0, 15});
    Obstacle({-2.3f, 0, 24}, "Obstacles/Crate");
    Obstacle({0, 0, 34}, "Obstacles/Barrier");
  }
  std::string _dir;
  engine::OffscreenContext _ctx;
};

TEST_F(Shots, CallAndNuke) {
  Boot();
  Play();
  Road();
  Tap(Take("CallPresident"));
  Wait(0.75f);
  Shot("call");
  Wait(0.1f);
  Shot("nuke");
}

TEST_F(Shots, WideRoadAndShape) {
  Boot();
  Play();
  Road();
  // One button serves both taps, so the pointer is kept across the first wait.
  Tovrin::BtApp* l = Take("Landscape");
  Tap(l);
  Wait(1.1f);
  Tap(l);
  Wait(1.1f);
  Shot("landscape");
  Tap(Take("Shape"));
  Wait(1.1f);
  Shot("shape");
}

TEST_F(Shots, Screens) {
  Boot();
  Play();
  Tap(Take("Settings"));
  auto* s = player()->screenSettings->GetComponent<Tovrin::ScreenSettings>();
  s->SizeStep(1);
  s->SpeedStep(-1);
  Wait(0.3f);
  Shot("settings");
  // Switched off directly, so that the settings screen does not cover the chat picture.
  s->gameObject()->SetActive(false);
  Tap(Take("WhatsPhone"));
  Wait(0.3f);
  Shot("chat");
}

TEST_F(Shots, Helpers) {
  Boot();
  Play();
  Road();
  Obstacle({2.3f, 0, 44});
  Obstacle({-2.3f, 0, 54});
  auto* hunter = Bring<Tovrin::HHunter>("HHunter");
  hunter->Action();
  Wait(1.15f);
  Shot("hunter");
  Wait(2.5f);
  auto* ship = Bring<Tovrin::HPirate>("HPirate");
  ship->Action();
  Wait(1.6f);
  Shot("pirate");
  Wait(3.0f);
  // Transform, body and destination get the same point; setting one alone would leave the others
  // at the old place.
  character()->transform()->SetPosition({2.3f, 0, 0});
  character()->rb->SetPosition({2.3f, 0, 0});
  character()->destination = {2.3f, 0, 0};
  Obstacle({-2.3f, 0, 20});
  // Gives the move and the new obstacle a frame before the runner exists.
  Step();
  auto* runner = Bring<Tovrin::HRunner>("HRunner");
  runner->Action();
  Wait(0.35f);
  Shot("runner");
  TakeFromGate("Fire");
  Wait(0.6f);
  auto* thief = Bring<Tovrin::HThief>("HThief");
  thief->Action();
  Wait(2.6f);
  Shot("thief");
}

}  // namespace
}  // namespace phonerun_test
